/*
 * Runs one delayed navigation at a time. classBegin() must have found the clock and the navigator
 * before start() can work. start(), or a matching handleEvent(), sets the timer; then either it
 * fires and calls go(), or cancel() or the destructor drops it. A nonzero m_timer is the whole
 * pending state.
 */
#include "ui/shell/ScheduledNavigation.h"

#include "core/Clock.h"
#include "ui/controls/QmlBackends.h"
#include "ui/shell/RootNavigator.h"

namespace tevra {

ScheduledNavigation::ScheduledNavigation(QObject *parent) : QObject(parent) {}

ScheduledNavigation::~ScheduledNavigation()
{
    // The callback captures this object, so a timer still waiting is cancelled first.
    if (m_timer != 0 && m_clock)
        m_clock->cancel(m_timer);
}

void ScheduledNavigation::classBegin()
{
    const QQmlEngine *engine = qmlEngine(this);
    m_clock = providedBackend<Clock>(engine);
    m_navigator = providedBackend<RootNavigator>(engine);
}

void ScheduledNavigation::setDelay(int delay)
{
    if (m_delay == delay)
        return;
    m_delay = delay;
    Q_EMIT delayChanged();
}

void ScheduledNavigation::setLocation(const QString &location)
{
    if (m_location == location)
        return;
    m_location = location;
    Q_EMIT locationChanged();
}

void ScheduledNavigation::setTriggerEvent(const QString &name)
{
    if (m_triggerEvent == name)
        return;
    m_triggerEvent = name;
    Q_EMIT triggerEventChanged();
}

void ScheduledNavigation::start()
{
    if (!m_clock || !m_navigator) {
        qWarning("ScheduledNavigation needs an engine provided with a clock and a root navigator");
        return;
    }
    if (m_timer != 0)
        return;
    // The delay is read now but the location only on firing: setLocation() redirects a pending
    // navigation, while setDelay() affects the next start().
    m_timer = m_clock->callAfter(std::chrono::milliseconds(m_delay), this, [this] {
        // Cleared before the signal and go(), so a handler sees pending as false and can call
        // start() again.
        m_timer = 0;
        Q_EMIT pendingChanged();
        if (m_navigator)
            m_navigator->go(m_location);
    });
    Q_EMIT pendingChanged();
}

void ScheduledNavigation::cancel()
{
    if (m_timer == 0 || !m_clock)
        return;
    m_clock->cancel(m_timer);
    m_timer = 0;
    Q_EMIT pendingChanged();
}

void ScheduledNavigation::handleEvent(const QString &name)
{
    if (!m_triggerEvent.isEmpty() && name == m_triggerEvent)
        start();
}

} // namespace tevra
