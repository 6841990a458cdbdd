#pragma once

#include <QByteArray>
#include <QDateTime>

#include <chrono>
#include <functional>
#include <optional>

namespace tevra {

enum class UploadVerdict {
    Delivered,  // 2xx: the items are gone from the queue
    Rejected,   // other 4xx: they will never be accepted, drop them
    RetryLater, // 408, 429, 5xx, no answer: keep them and try again
};

// `httpStatus` is 0 when no response arrived (refused, time-out, offline).
UploadVerdict verdictForStatus(int httpStatus);

// A Retry-After header: delta-seconds ("120") or an HTTP date
// ("Wed, 21 Oct 2015 07:28:00 GMT"). Nothing when it is absent or unreadable.
std::optional<std::chrono::milliseconds> parseRetryAfter(const QByteArray &value, const QDateTime &now);

// Exponential back-off with full jitter: the n-th consecutive failure waits a
// random time between zero and min(cap, base * 2^n), so clients that failed
// together do not come back together. A server's Retry-After is a floor.
class RetryBackoff {
public:
    using Duration = std::chrono::milliseconds;
    // Returns a uniformly random value in [0, bound].
    using Random = std::function<quint64(quint64 bound)>;

    RetryBackoff(Duration base, Duration cap, Random random = {});

    Duration nextDelay(std::optional<Duration> retryAfter = std::nullopt);
    void reset() { m_failures = 0; }
    int failures() const { return m_failures; }

    // Longest Retry-After we agree to: a misconfigured server must not stop
    // the queue for days.
    static constexpr Duration kMaxRetryAfter{std::chrono::hours(24)};

private:
    Duration m_base;
    Duration m_cap;
    Random m_random;
    int m_failures = 0;
};

} // namespace tevra
