/*
 * Turns log store signals into telemetry. Ordinary entries go through a level filter to analytics,
 * while caught ones go to crash reporting along one of two paths that differ in whether the
 * telemetry setting is checked first. Each report is a coroutine started detached, so the signal's
 * sender does not wait for it.
 */
#include "telemetry/TelemetryService.h"

#include "core/Async.h"
#include "core/TelemetryEnabled.h"
#include "logging/LogEntry.h"
#include "logging/LogStore.h"
#include "telemetry/AnalyticsClient.h"
#include "telemetry/CrashReporter.h"

namespace tevra {

TelemetryService::TelemetryService(LogStore &log, AnalyticsClient &analytics, CrashReporter &crashes,
                                   TelemetryEnabled &telemetry)
    : m_analytics(analytics), m_crashes(crashes), m_telemetry(telemetry)
{
    connect(&log, &LogStore::entryRecording, this, &TelemetryService::reportLogEntry);
    connect(&log, &LogStore::caughtEntryRecording, this, &TelemetryService::reportCaughtEntry);
}

// Every kind other than caughtError takes the exception path, which does not look at the telemetry
// setting.
void TelemetryService::reportCaughtEntry(const LogEntry &entry)
{
    if (entry.kind == LogEntryKind::caughtError)
        reportErrorEntry(entry);
    else
        reportExceptionEntry(entry);
}

void TelemetryService::reportLogEntry(const LogEntry &entry)
{
    const LogLevel level = entry.effectiveLevel();
    if (level != LogLevel::critical && level != LogLevel::error)
        return;
    // An entry without a message still yields a complete event, with the text "null" in its place.
    QList<std::pair<QString, QString>> params{
        {QStringLiteral("level"), textForm(level)},
        {QStringLiteral("message"), entry.message.value_or(QStringLiteral("null"))},
    };
    startDetached(m_analytics.logEvent(QStringLiteral("app_error"), std::move(params)));
}

void TelemetryService::reportErrorEntry(const LogEntry &entry)
{
    if (!m_telemetry.value())
        return;
    // A missing error or stack trace is replaced by an empty value, so the report is still made.
    startDetached(m_crashes.recordError(entry.error.value_or(ErrorValue{}), entry.stackTrace.value_or(QString()),
                                        entry.message, false));
}

void TelemetryService::reportExceptionEntry(const LogEntry &entry)
{
    startDetached(m_crashes.recordError(entry.exception.value_or(ErrorValue{}),
                                        entry.stackTrace.value_or(QString()), entry.message, false));
}

} // namespace tevra
