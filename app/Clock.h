#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <coroutine>
#include <functional>
#include <map>

namespace tevra {

// Every fixed delay of the application (logo, splash, polling, runner pauses,
// sheet delays) goes through one Clock, so tests can run those pauses in
// virtual time instead of sleeping through them.
class Clock : public QObject {
    Q_OBJECT
public:
    using Duration = std::chrono::milliseconds;
    using TimerId = quint64;

    ~Clock() override = default;

    // Calls `callback` once after `delay`. When `context` is given and is
    // destroyed first, the callback is dropped. Returns an id for cancel().
    virtual TimerId callAfter(Duration delay, QObject *context, std::function<void()> callback) = 0;
    virtual void cancel(TimerId id) = 0;

    // co_await clock.sleep(1s) inside a QCoro::Task. The coroutine resumes on
    // the event loop's thread; it must check afterwards that the objects it
    // uses still exist.
    [[nodiscard]] auto sleep(Duration delay)
    {
        struct Awaiter {
            Clock *clock;
            Duration delay;
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<> handle)
            {
                clock->callAfter(delay, nullptr, [handle] { handle.resume(); });
            }
            void await_resume() const noexcept {}
        };
        return Awaiter{this, delay};
    }

protected:
    using QObject::QObject;
};

// The clock of a real run: Qt timers on the event loop.
class SystemClock final : public Clock {
    Q_OBJECT
public:
    explicit SystemClock(QObject *parent = nullptr);
    TimerId callAfter(Duration delay, QObject *context, std::function<void()> callback) override;
    void cancel(TimerId id) override;

private:
    TimerId m_nextId = 1;
    std::map<TimerId, QPointer<QTimer>> m_timers;
};

// A clock that only moves when told to. advance() fires every timer that
// falls due, in order of due time (ties in order of scheduling), including
// timers that the fired callbacks schedule within the advanced span.
class VirtualClock final : public Clock {
    Q_OBJECT
public:
    explicit VirtualClock(QObject *parent = nullptr);
    TimerId callAfter(Duration delay, QObject *context, std::function<void()> callback) override;
    void cancel(TimerId id) override;

    void advance(Duration span);
    // Fires timers until none is left, however far away they are.
    void runUntilIdle();
    Duration elapsed() const { return m_now; }
    int pendingTimers() const { return int(m_pending.size()); }
    // How long until the next pending timer falls due; -1ms if none.
    Duration nextDueIn() const;

private:
    struct Pending {
        QPointer<QObject> context;
        bool hasContext;
        std::function<void()> callback;
    };
    bool fireNext(Duration limit);

    Duration m_now{0};
    TimerId m_nextId = 1;
    // Keyed by (due time, scheduling order).
    std::map<std::pair<Duration, TimerId>, Pending> m_pending;
};

} // namespace tevra
