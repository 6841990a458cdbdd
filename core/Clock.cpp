#include "core/Clock.h"

namespace tevra {

void Clock::abandonSleepers()
{
    // One at a time: a resumed coroutine may sleep again (and is resumed
    // in turn) or end others' sleeps.
    while (!m_sleepers.empty()) {
        const std::shared_ptr<Sleeper> sleeper = m_sleepers.begin()->second;
        m_sleepers.erase(m_sleepers.begin());
        cancel(sleeper->timer);
        sleeper->abandoned = true;
        sleeper->handle.resume();
    }
}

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
        m_timers.erase(id);
        timer->deleteLater();
        if (hasContext && !guard)
            return;
        callback();
    });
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

VirtualClock::VirtualClock(QObject *parent) : Clock(parent) {}

VirtualClock::~VirtualClock()
{
    abandonSleepers();
}

Clock::TimerId VirtualClock::callAfter(Duration delay, QObject *context, std::function<void()> callback)
{
    const TimerId id = m_nextId++;
    const Duration due = m_now + std::max(delay, Duration{0});
    m_pending.emplace(std::make_pair(due, id), Pending{context, context != nullptr, std::move(callback)});
    return id;
}

void VirtualClock::cancel(TimerId id)
{
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
        if (it->first.second == id) {
            m_pending.erase(it);
            return;
        }
    }
}

bool VirtualClock::fireNext(Duration limit)
{
    if (m_pending.empty() || m_pending.begin()->first.first > limit)
        return false;
    auto node = m_pending.extract(m_pending.begin());
    m_now = std::max(m_now, node.key().first);
    Pending &timer = node.mapped();
    if (!timer.hasContext || timer.context)
        timer.callback();
    return true;
}

void VirtualClock::advance(Duration span)
{
    const Duration target = m_now + span;
    while (fireNext(target)) {
    }
    m_now = target;
}

void VirtualClock::runUntilIdle()
{
    while (fireNext(Duration::max())) {
    }
}

Clock::Duration VirtualClock::nextDueIn() const
{
    if (m_pending.empty())
        return Duration{-1};
    return m_pending.begin()->first.first - m_now;
}

} // namespace tevra
