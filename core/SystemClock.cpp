/*
 * Runs delayed callbacks on single-shot Qt timers and tells time from the monotonic clock, so
 * changes to the wall time do not matter. callAfter() files a timer under an id, and firing or
 * cancel() takes it out again.
 */
#include "core/SystemClock.h"

#include <chrono>
#include <utility>

namespace tevra {

SystemClock::SystemClock(QObject *parent) : Clock(parent) {}

SystemClock::~SystemClock()
{
    abandonSleepers();
}

Clock::Duration SystemClock::now() const
{
    return std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now().time_since_epoch());
}

Clock::TimerId SystemClock::callAfter(Duration delay, QObject *context, std::function<void()> callback)
{
    const TimerId id = m_nextId++;
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    m_timers.emplace(id, timer);
    const QPointer<QObject> guard(context);
    const bool hasContext = context != nullptr;
    connect(timer, &QTimer::timeout, this, [this, id, timer, guard, hasContext, callback = std::move(callback)] {
        // Out of the map before the callback runs, so a cancel() of this id from inside it finds
        // nothing.
        m_timers.erase(id);
        // Deleted later because the timer is still emitting the signal that runs this lambda.
        timer->deleteLater();
        if (hasContext && !guard)
            return;
        callback();
    });
    // The timer is the connection's context, so the connection ends with the timer.
    if (context)
        connect(context, &QObject::destroyed, timer, [this, id] { cancel(id); });
    timer->start(delay);
    return id;
}

void SystemClock::cancel(TimerId id)
{
    const auto it = m_timers.find(id);
    if (it == m_timers.end())
        return;
    if (QTimer *timer = it->second) {
        timer->stop();
        timer->deleteLater();
    }
    m_timers.erase(it);
}

} // namespace tevra
