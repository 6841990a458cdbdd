/*
 * Decides what becomes of an upload after the server's answer and how long to wait before the next
 * try. nextDelay() combines a parsed Retry-After with its own random delay and counts one more
 * failure per call, until reset() starts the count again.
 */
#include "telemetry/RetryPolicy.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QTimeZone>

#include <algorithm>

namespace tevra {

UploadVerdict verdictForStatus(int httpStatus)
{
    if (httpStatus >= 200 && httpStatus < 300)
        return UploadVerdict::Delivered;
    if (httpStatus >= 400 && httpStatus < 500 && httpStatus != 408 && httpStatus != 429)
        return UploadVerdict::Rejected;
    // Whatever is left also lands here, including 0 and redirects.
    return UploadVerdict::RetryLater;
}

std::optional<std::chrono::milliseconds> parseRetryAfter(const QByteArray &value, const QDateTime &now)
{
    const QByteArray text = value.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    const qint64 seconds = text.toLongLong(&ok);
    if (ok)
        return seconds >= 0 ? std::optional(std::chrono::milliseconds(seconds * 1000)) : std::nullopt;
    // Qt 6.4's RFC 2822 parser rejects the "GMT" that HTTP dates always carry.
    QDateTime date = QLocale::c().toDateTime(QString::fromLatin1(text), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"));
    if (!date.isValid())
        return std::nullopt;
    // The quoted 'GMT' is matched as plain text, so the date was read as local time. This keeps
    // the clock reading and changes the zone; a date already past then gives a zero wait.
    date.setTimeZone(QTimeZone::utc());
    return std::chrono::milliseconds(std::max<qint64>(0, now.msecsTo(date)));
}

RetryBackoff::RetryBackoff(Duration base, Duration cap, Random random)
    : m_base(base), m_cap(cap), m_random(std::move(random))
{
    if (!m_random)
        m_random = [](quint64 bound) { return QRandomGenerator::global()->bounded(bound + 1); };
}

RetryBackoff::Duration RetryBackoff::nextDelay(std::optional<Duration> retryAfter)
{
    // Doubling stops at the cap long before it could overflow.
    Duration ceiling = m_base;
    // With a base of 1 s and a cap of 60 s the ceilings run 1, 2, 4, 8, 16, 32, 60.
    for (int i = 0; i < m_failures && ceiling < m_cap; ++i)
        ceiling *= 2;
    ceiling = std::min(ceiling, m_cap);
    ++m_failures;
    Duration delay{qint64(m_random(quint64(ceiling.count())))};
    if (retryAfter)
        delay = std::max(delay, std::min(*retryAfter, kMaxRetryAfter));
    return delay;
}

} // namespace tevra
