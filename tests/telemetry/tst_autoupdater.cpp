/*
 * Checks how starting the auto updater shows up in the log store, and through it in analytics, for
 * a good feed, a rejected feed URL and a feed that refuses connections. Each test builds a whole
 * program context on temporary settings, loads the settings, turns logging on and only then starts
 * the updater. Starting and checking are separate stages: initialization is awaited, while the
 * check goes on afterwards and has to be polled.
 */
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include "core/LoggingEnabled.h"
#include "core/SettingsStore.h"
#include "core/TelemetryEnabled.h"
#include "logging/LogStore.h"
#include "support/Await.h"
#include "support/TestSettings.h"
#include "telemetry/AnalyticsClient.h"
#include "telemetry/AutoUpdater.h"
#include "telemetry/update/UpdateComponent.h"
#include "update/FeedServer.h"

using namespace tevra;

namespace {

// A file that cannot be opened gives an empty array, so a wrong name appears as a failing update
// check and not as an error here.
QByteArray fixture(const char *name)
{
    QFile file(QStringLiteral(TEVRA_TEST_DATA_DIR "/update/") + QLatin1StringView(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Entries without a message appear as "null", which keeps one item per entry so that whole
// histories can be compared.
QStringList messages(const LogStore &store)
{
    QStringList out;
    for (const LogEntry &entry : store.history())
        out << entry.message.value_or(QStringLiteral("null"));
    return out;
}

} // namespace

// The tests share no members. Each declares its temporary settings before the context, so the
// settings are destroyed after the program that uses them.
class AutoUpdaterTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void configuresChecksAndSchedulesThenLogsSuccess()
    {
        testing::TemporarySettings settings;
        auto context = testing::makeTestProgram();
        testing::await(context->settingsStore().load());
        // This flips the switch rather than setting it, so it relies on fresh settings having
        // logging off and must come after load().
        context->loggingEnabled().toggle();
        LogStore &log = context->logStore();
        // Swallows console output; the tests read the store's history instead.
        log.setConsoleWriter([](std::string_view) {});

        FeedServer server;
        server.publish(fixture("newer-release.xml"));
        testing::await(initializeAutoUpdater(context->logStore(), context->updateComponent(), server.feedUrl()));

        // Logged by the time initialization returns, so no polling is needed. The request and its
        // result come later.
        QVERIFY(messages(log).contains(QStringLiteral("Auto updater initialized and checking for updates")));
        QTRY_COMPARE(server.requestCount(), 1);
        QTRY_VERIFY(context->updateComponent().updateAvailable());
    }

    void aRejectedFeedSkipsTheRestAndLogsTheFailure()
    {
        testing::TemporarySettings settings;
        auto context = testing::makeTestProgram();
        testing::await(context->settingsStore().load());
        context->loggingEnabled().toggle();
        LogStore &log = context->logStore();
        log.setConsoleWriter([](std::string_view) {});

        // Text like this parses as a relative URL without scheme or host, so there is nothing to
        // fetch from.
        testing::await(initializeAutoUpdater(context->logStore(), context->updateComponent(), QUrl(QStringLiteral("not a feed"))));

        // Comparing the whole history also proves that the success message was not written.
        QCOMPARE(messages(log), QStringList{"Failed to initialize auto updater"});
        const LogEntry &entry = log.history().back();
        QCOMPARE(entry.level, LogLevel::error);
        QVERIFY(entry.exception.has_value());
        QVERIFY(!context->updateComponent().checking());
    }

    // A check that fails (no network, a broken feed) is the component's
    // business: it reaches the console, not the log store, and so never
    // becomes an app_error event.
    void aFailingCheckWritesNoLogEntryAndNoEvent()
    {
        testing::TemporarySettings settings;
        // Endpoint, secret and app id are all filled in. Otherwise the client would queue nothing
        // at all, and the zero below would be meaningless.
        AnalyticsConfig analyticsConfig;
        analyticsConfig.endpoint = QUrl(QStringLiteral("http://127.0.0.1:9"));
        analyticsConfig.apiSecret = QStringLiteral("secret");
        analyticsConfig.appId = QStringLiteral("1:1234:ios:abcdef");
        analyticsConfig.dataFolder = settings.dataFolder();
        auto context = testing::makeTestProgram([&](ProgramOptions &chosen) { chosen.analytics = analyticsConfig; });
        AnalyticsClient &analytics = context->analyticsClient();
        testing::await(context->settingsStore().load());
        testing::await(context->telemetryEnabled().set(true));
        context->loggingEnabled().toggle();
        LogStore &log = context->logStore();
        log.setConsoleWriter([](std::string_view) {});

        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Auto updater error: Update check failed")));
        testing::await(initializeAutoUpdater(context->logStore(), context->updateComponent(), refusingFeedUrl()));
        QTRY_VERIFY(!context->updateComponent().checking());
        // Delivers events still posted after the check ended, so a late log entry would be seen by
        // the comparisons that follow.
        QCoreApplication::processEvents();

        QCOMPARE(messages(log), QStringList{"Auto updater initialized and checking for updates"});
        QCOMPARE(analytics.queuedEvents(), 0);
        // While an error entry of the application's own does become one.
        log.logMessage(QStringLiteral("Failed to initialize auto updater"), LogLevel::error);
        // Proves that the path from log to queue works in this setup, and so that the zero above
        // came from the failed check staying out of the log.
        QTRY_COMPARE(analytics.queuedEvents(), 1);
    }
};

QTEST_MAIN(AutoUpdaterTest)
#include "tst_autoupdater.moc"
