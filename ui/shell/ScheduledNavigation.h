#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQmlParserStatus>

namespace tevra {

class Clock;
class RootNavigator;

// A navigation that happens `delay` milliseconds after start(), on the app's
// clock; forgotten when the item that holds it goes away first. With a
// `triggerEvent`, handleEvent() starts it when that event arrives. Built by
// QML: it finds the clock and the navigator among the objects provided to
// its engine, as "Clock" and "RootNavigator".
class ScheduledNavigation : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(int delay READ delay WRITE setDelay NOTIFY delayChanged)
    Q_PROPERTY(QString location READ location WRITE setLocation NOTIFY locationChanged)
    Q_PROPERTY(QString triggerEvent READ triggerEvent WRITE setTriggerEvent NOTIFY triggerEventChanged)
    Q_PROPERTY(bool pending READ pending NOTIFY pendingChanged)
public:
    explicit ScheduledNavigation(QObject *parent = nullptr);
    ~ScheduledNavigation() override;

    int delay() const { return m_delay; }
    void setDelay(int delay);
    QString location() const { return m_location; }
    void setLocation(const QString &location);
    QString triggerEvent() const { return m_triggerEvent; }
    void setTriggerEvent(const QString &name);
    bool pending() const { return m_timer != 0; }

    // Schedules the navigation; a second start() while one is pending does nothing.
    Q_INVOKABLE void start();
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void handleEvent(const QString &name);

    void classBegin() override;
    void componentComplete() override {}

Q_SIGNALS:
    void delayChanged();
    void locationChanged();
    void triggerEventChanged();
    void pendingChanged();

private:
    QPointer<Clock> m_clock;
    QPointer<RootNavigator> m_navigator;
    int m_delay = 0;
    QString m_location;
    QString m_triggerEvent;
    quint64 m_timer = 0;
};

} // namespace tevra
