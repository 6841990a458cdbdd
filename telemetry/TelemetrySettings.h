#pragma once

#include <QObject>

#include <qcoro/qcorotask.h>

namespace tevra {

class AnalyticsClient;
class CrashReporter;
class TelemetryEnabled;

// Makes the telemetry choice switch the collection of crash reports and
// analytics, in that order, each step awaited; a failing step stops the
// ones after it.
class TelemetrySettings : public QObject {
    Q_OBJECT
public:
    TelemetrySettings(TelemetryEnabled &telemetry, CrashReporter &crashes, AnalyticsClient &analytics);

    QCoro::Task<> switchCollection(bool enabled);

private:

    CrashReporter &m_crashes;
    AnalyticsClient &m_analytics;
};

} // namespace tevra
