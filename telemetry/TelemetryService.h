#pragma once

#include <QObject>

namespace tevra {

class AppContext;
struct LogEntry;

// The log's link to analytics and crash reporting: follows the entries the
// log store records (taking up the store as the context builds it, or at
// once when it is already built). Every call starts its report and returns;
// a failing report reaches the uncaught-error handler.
class TelemetryService : public QObject {
    Q_OBJECT
public:
    explicit TelemetryService(AppContext &context);

    // Critical and error entries become one `app_error` event each.
    void reportLogEntry(const LogEntry &entry);
    // A caught program fault: reported only while telemetry is on.
    void reportErrorEntry(const LogEntry &entry);
    // A caught exception: always handed to crash reporting, whose own
    // collection switch decides whether it leaves the machine.
    void reportExceptionEntry(const LogEntry &entry);

private:
    void followStore(QObject *holder);
    void reportCaughtEntry(const LogEntry &entry);

    AppContext &m_context;
};

} // namespace tevra
