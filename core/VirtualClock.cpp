/*
 * Simulates time: callAfter() files callbacks in a map sorted by due time, and advance() and
 * runUntilIdle() take them out one at a time through fireNext(), which moves the clock to the due
 * time.
 */
#include "core/VirtualClock.h"

#include <algorithm>

namespace tevra {

VirtualClock::VirtualClock(QObject *parent) : Clock(parent) {}

VirtualClock::~VirtualClock()
{
    abandonSleepers();
}

Clock::TimerId VirtualClock::callAfter(Duration delay, QObject *context, std::function<void()> callback)
{
    const TimerId id = m_nextId++;
    // A negative delay counts as zero, so nothing is scheduled in the past.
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
    // Taken out before the call, so the callback may schedule or cancel timers without touching
    // the entry in use.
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
    // With no timer left in the span, the clock still covers the rest: due at 30, span 50, it ends
    // at 50.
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
