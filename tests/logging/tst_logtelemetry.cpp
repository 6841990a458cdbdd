/*
 * Tests which log entries go on to analytics and crash reporting. Before each test init() builds a
 * program whose two clients cannot deliver anything, so the tests count what is left in their
 * queues. Entries go in through the log store, which passes them on without waiting. A test that
 * expects a report therefore retries its check, and one that expects none calls settle() first.
 */
#include <QJsonObject>
#include <QTest>

#include <stdexcept>

#include "core/LoggingEnabled.h"
#include "core/SettingsStore.h"
#include "core/TelemetryEnabled.h"
#include "logging/LogStore.h"
#include "support/Await.h"
#include "support/TestSettings.h"
#include "telemetry/AnalyticsClient.h"
#include "telemetry/CrashReporter.h"

using namespace tevra;

namespace {

// A std::logic_error type, which the log store records as a caught fault. exception() below gives
// the other kind, and the two are treated differently while telemetry is off.
ErrorValue fault()
{
    try {
        throw std::out_of_range("index 7");
    } catch (...) {
        return ErrorValue::fromCurrentException();
    }
}

ErrorValue exception()
{
    try {
        throw std::runtime_error("Connection refused");
    } catch (...) {
        return ErrorValue::fromCurrentException();
    }
}

// Lets the reports that the log store started without waiting finish.
void settle()
{
    // Two rounds, because handling the first events may post further ones, which the second round
    // then picks up.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

} // namespace

class LogTelemetryTest : public QObject {
    Q_OBJECT
private:
    testing::TemporarySettings *m_settings = nullptr;
    std::unique_ptr<Program> m_context;

    LogStore &store() { return m_context->logStore(); }
    AnalyticsClient &analytics() { return m_context->analyticsClient(); }
    CrashReporter &crashes() { return m_context->crashReporter(); }

private Q_SLOTS:
    // Runs before each test, so queues and settings do not carry over from one to the next.
    void init()
    {
        m_settings = new testing::TemporarySettings;
        // Configured clients whose collector never answers (nothing listens
        // on the discard port), so what they were asked to send stays queued.
        const QUrl nowhere(QStringLiteral("http://127.0.0.1:9"));
        AnalyticsConfig analyticsConfig;
        analyticsConfig.endpoint = nowhere;
        analyticsConfig.apiSecret = QStringLiteral("secret");
        analyticsConfig.appId = QStringLiteral("1:1234:ios:abcdef");
        analyticsConfig.dataFolder = m_settings->dataFolder();
        CrashReporterConfig crashConfig;
        crashConfig.endpoint = nowhere;
        crashConfig.dataFolder = m_settings->dataFolder();
        m_context = testing::makeTestProgram([&](ProgramOptions &chosen) {
            chosen.analytics = analyticsConfig;
            chosen.crashes = crashConfig;
        });
        testing::await(m_context->settingsStore().load());
        store().setConsoleWriter([](std::string_view) {});
    }

    void cleanup()
    {
        // The program goes first: its clients keep their data in the folder of the temporary
        // settings, which must outlast them.
        m_context.reset();
        delete m_settings;
    }

    void onlyErrorAndCriticalEntriesBecomeEvents()
    {
        testing::await(m_context->telemetryEnabled().set(true));
        store().logMessage(QStringLiteral("just so"), LogLevel::warning);
        // A test entry has no level at all and must be treated like one below error.
        store().addEntry(testEntry(QStringLiteral("no level")));
        settle();
        QCOMPARE(analytics().queuedEvents(), 0);

        store().addEntry(errorEntry(QStringLiteral("No steps to run")));
        store().logMessage(QStringLiteral("Failed to launch application"), LogLevel::critical);
        // One event for each of the two entries, the error entry and the critical message.
        QTRY_COMPARE(analytics().queuedEvents(), 2);
    }

    void nothingIsSentWhileTheStoreRecordsNothing()
    {
        // Test logging and telemetry both off.
        store().addEntry(errorEntry(QStringLiteral("lost")));
        // Even an exception, the kind that is reported with telemetry off, is dropped while the
        // store is disabled.
        store().handleError(exception(), QString(), QStringLiteral("Platform Error"));
        settle();
        QCOMPARE(analytics().queuedEvents(), 0);
        QCOMPARE(crashes().pendingReports().size(), 0);
    }

    void withTelemetryOffOnlyExceptionsReachCrashReporting()
    {
        // Logging alone enables the store. The fault is then recorded but stays out of crash
        // reporting, while the exception further down is reported.
        m_context->loggingEnabled().toggle();
        store().handleError(fault(), QStringLiteral("#0 here"), QStringLiteral("Flutter Error"));
        settle();
        QCOMPARE(crashes().pendingReports().size(), 0);

        store().handleError(exception(), QStringLiteral("#0 there"), QStringLiteral("Test execution failed"));
        QTRY_COMPARE(crashes().pendingReports().size(), 1);
    }

    void withTelemetryOnCaughtFaultsAreReportedToo()
    {
        // The same fault that was held back with telemetry off now gives one report, so the
        // setting alone makes the difference.
        testing::await(m_context->telemetryEnabled().set(true));
        store().handleError(fault(), QStringLiteral("#0 here"), QStringLiteral("Flutter Error"));
        QTRY_COMPARE(crashes().pendingReports().size(), 1);
    }
};

QTEST_MAIN(LogTelemetryTest)
#include "tst_logtelemetry.moc"
