#include "ui/shell/ScheduledNavigation.h"

#include "core/AppContext.h"
#include "ui/shell/RootNavigator.h"

namespace tevra {

ScheduledNavigation::ScheduledNavigation(QObject *parent) : QObject(parent) {}

ScheduledNavigation::~ScheduledNavigation()
{
    if (m_timer != 0 && m_context)
        m_context->clock().cancel(m_timer);
}

void ScheduledNavigation::classBegin()
{
    m_context = AppContext::fromEngine(qmlEngine(this));
}

void ScheduledNavigation::setDelay(int delay)
{
    if (m_delay == delay)
        return;
    m_delay = delay;
    emit delayChanged();
}

void ScheduledNavigation::setLocation(const QString &location)
{
    if (m_location == location)
        return;
    m_location = location;
    emit locationChanged();
}

void ScheduledNavigation::setTriggerEvent(const QString &name)
{
    if (m_triggerEvent == name)
        return;
    m_triggerEvent = name;
    emit triggerEventChanged();
}

void ScheduledNavigation::start()
{
    if (!m_context) {
        qWarning("ScheduledNavigation needs an engine with an app context");
        return;
    }
    if (m_timer != 0)
        return;
    m_timer = m_context->clock().callAfter(std::chrono::milliseconds(m_delay), this, [this] {
        m_timer = 0;
        emit pendingChanged();
        m_context->holder<RootNavigator>().go(m_location);
    });
    emit pendingChanged();
}

void ScheduledNavigation::cancel()
{
    if (m_timer == 0 || !m_context)
        return;
    m_context->clock().cancel(m_timer);
    m_timer = 0;
    emit pendingChanged();
}

void ScheduledNavigation::handleEvent(const QString &name)
{
    if (!m_triggerEvent.isEmpty() && name == m_triggerEvent)
        start();
}

} // namespace tevra
