#pragma once

#include <QObject>
#include <QQmlEngine>

namespace tevra {

class TelemetryEnabled;

// The consent sheet's backend: the usage data switch, which shows the stored
// choice and moves once a change is stored.
class UsageDataConsent : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool telemetryOn READ telemetryOn NOTIFY telemetryOnChanged)
public:
    explicit UsageDataConsent(TelemetryEnabled &telemetry);
    static UsageDataConsent *create(QQmlEngine *engine, QJSEngine *);

    bool telemetryOn() const;
    Q_INVOKABLE void chooseTelemetry(bool on);

Q_SIGNALS:
    void telemetryOnChanged();

private:
    TelemetryEnabled &m_telemetry;
};

} // namespace tevra
