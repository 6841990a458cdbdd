#pragma once

#include <QObject>

namespace tevra {

class AnalyticsClient;
class CrashReporter;
class LogStore;
class TelemetryEnabled;
struct LogEntry;

// The log's link to analytics and crash reporting: follows the entries the
// log store records. Every call starts its report and returns; a failing
// report reaches the uncaught-error handler.
class TelemetryService : public QObject {
    Q_OBJECT
public:
    TelemetryService(LogStore &log, AnalyticsClient &analytics, CrashReporter &crashes, TelemetryEnabled &telemetry);

    // Critical and error entries become one `app_error` event each.
    void reportLogEntry(const LogEntry &entry);
    // A caught program fault: reported only while telemetry is on.
    void reportErrorEntry(const LogEntry &entry);
    // A caught exception: always handed to crash reporting, whose own
    // collection switch decides whether it leaves the machine.
    void reportExceptionEntry(const LogEntry &entry);

private:
    void reportCaughtEntry(const LogEntry &entry);

    AnalyticsClient &m_analytics;
    CrashReporter &m_crashes;
    TelemetryEnabled &m_telemetry;
};

} // namespace tevra
