/*
 * Exercises an analytics client end to end: each event goes through the client's queue and over
 * real local HTTP to a collector that a test can script with answers. Retry timers sit on a
 * virtual clock, while event ages come from a separate wall time that tests move by hand, so waits
 * of minutes and ages of days cost no real time. The usual order is to script the answer, enable
 * collection, log, wait for the request or the retry timer, then run the clock. Network answers
 * arrive through the event loop, which is why results that depend on them are polled with
 * QTRY_COMPARE rather than compared once.
 */
#include <QDir>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

#include "CollectorServer.h"
#include "core/VirtualClock.h"
#include "telemetry/AnalyticsClient.h"
#include "telemetry/MeasurementProtocol.h"
#include "TelemetryTestSupport.h"

using namespace std::chrono_literals;
using tevra::AnalyticsClient;
using tevra::AnalyticsConfig;
using tevra::VirtualClock;
using tevra::test::CollectorServer;
using tevra::test::MessageCapture;
using tevra::test::StorageFailure;
using tevra::test::StorageFailureScope;
using Json = nlohmann::ordered_json;
using Params = QList<std::pair<QString, QString>>;

// Lets the type be a data-table column, which stores its values by meta type. The alias is needed
// here: the macro takes one argument, and the comma inside std::pair<QString, QString> would split
// it in two.
Q_DECLARE_METATYPE(Params)
Q_DECLARE_METATYPE(StorageFailure)

namespace {

// Starting value of m_now for each test. The age test counts its 72 hours from here.
const QDateTime kStart(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
const QString kSecret = QStringLiteral("test-secret");
// The colons may travel percent-encoded in a URL, so the request test reads this value back fully
// decoded.
const QString kAppId = QStringLiteral("1:1234567890:android:0123abcd");

// Level comes before message, and the order matters: expected events are compared as JSON text,
// not as sets of members.
Params errorParams(const QString &message)
{
    return {{QStringLiteral("level"), QStringLiteral("LogLevel.error")}, {QStringLiteral("message"), message}};
}

// Parses into ordered JSON, which keeps members in the order they were sent, so that dump() can be
// compared with literal text. A body that is not JSON throws and so fails the test.
Json bodyOf(const CollectorServer::Request &request)
{
    return Json::parse(request.body.toStdString());
}

// Collects the message of each event in request order, which lets tests check batching and
// ordering together. It expects each event to carry params.message as a string, since looking up a
// missing key on const JSON is not allowed.
QStringList messagesIn(const CollectorServer::Request &request)
{
    QStringList messages;
    const Json body = bodyOf(request);
    for (const auto &event : body.at("events"))
        messages << QString::fromStdString(event["params"]["message"].get<std::string>());
    return messages;
}

// Both ends are included: numbered(25, 29) yields five messages, "event 25" to "event 29".
QStringList numbered(int from, int to)
{
    QStringList messages;
    for (int i = from; i <= to; ++i)
        messages << QStringLiteral("event %1").arg(i);
    return messages;
}

} // namespace

// Fixture whose folder, clock and server are rebuilt for each test and each data row. Clients are
// locals of the tests, so they are gone before cleanup() destroys the clock and folder they were
// given.
class AnalyticsClientTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<VirtualClock> m_clock;
    std::unique_ptr<CollectorServer> m_server;
    // Wall time as the client sees it. It is independent of m_clock: running timers does not age
    // events, and changing this does not fire timers.
    QDateTime m_now;

    // The time callback reads m_now at each call, so a test can age events under a client that
    // already exists. It captures this, so the settings must not outlive the fixture. The 200 ms
    // time-out is well below the five seconds that QTRY_COMPARE waits by default.
    AnalyticsConfig config(const QUrl &endpoint)
    {
        return AnalyticsConfig{
            .endpoint = endpoint,
            .apiSecret = kSecret,
            .appId = kAppId,
            .dataFolder = m_dir->path(),
            .transferTimeout = 200ms,
            .currentTime = [this] { return m_now; },
        };
    }

    // Waits until collection is on before handing the client out. An event logged earlier would be
    // discarded, as sendsNothingWhileCollectionIsOff() shows.
    std::unique_ptr<AnalyticsClient> enabledClient(AnalyticsConfig settings)
    {
        auto client = std::make_unique<AnalyticsClient>(std::move(settings), *m_clock);
        QCoro::waitFor(client->setCollectionEnabled(true));
        return client;
    }

    std::unique_ptr<AnalyticsClient> enabledClient() { return enabledClient(config(m_server->baseUrl())); }

    // Returns once logEvent() has finished, which does not mean that the event was delivered.
    // Callers still have to wait for the request or for the queue to empty.
    void log(AnalyticsClient &client, const QString &message)
    {
        QCoro::waitFor(client.logEvent(QStringLiteral("app_error"), errorParams(message)));
    }

private Q_SLOTS:
    // Runs before each data row too, so no queue, timer or scripted answer carries over from one
    // row to the next.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_clock = std::make_unique<VirtualClock>();
        m_server = std::make_unique<CollectorServer>();
        m_now = kStart;
    }

    // Tears down in the reverse order of init().
    void cleanup()
    {
        m_server.reset();
        m_clock.reset();
        m_dir.reset();
    }

    void eventFollowsTheProtocolLimits_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Params>("params");
        QTest::addColumn<QString>("expected"); // empty: no event

        // These strings sit exactly at the limits of 40 and 100 characters. The rows append a few
        // more characters, which must be missing from the expected text.
        const QString e40(40, u'e');
        const QString p40(40, u'p');
        const QString m100(100, u'm');
        QTest::newRow("app_error as the app sends it")
            << "app_error" << errorParams("Step 3 failed")
            << R"({"name":"app_error","params":{"level":"LogLevel.error","message":"Step 3 failed"}})";
        QTest::newRow("parameters keep their order")
            << "app_error" << Params{{"message", "m"}, {"level", "LogLevel.critical"}}
            << R"({"name":"app_error","params":{"message":"m","level":"LogLevel.critical"}})";
        QTest::newRow("value cut to 100 characters")
            << "app_error" << Params{{"message", m100 + "tail"}}
            << QStringLiteral(R"({"name":"app_error","params":{"message":"%1"}})").arg(m100);
        // The emoji takes two UTF-16 units, so the value is 99 + 2 = 101 units long. A plain cut
        // at 100 would keep half of the pair; the expected result drops both halves and ends at
        // 99.
        QTest::newRow("cut never splits a surrogate pair")
            << "app_error" << Params{{"message", QString(99, u'm') + QStringLiteral("\U0001F600")}}
            << QStringLiteral(R"({"name":"app_error","params":{"message":"%1"}})").arg(QString(99, u'm'));
        QTest::newRow("names cut to 40 characters")
            << e40 + "xyz" << Params{{p40 + "xyz", "v"}}
            << QStringLiteral(R"({"name":"%1","params":{"%2":"v"}})").arg(e40, p40);
        // Only the path segment after the port is replaced. Host, port and the trailing /ws stay
        // readable.
        QTest::newRow("redacted before it is cut")
            << "app_error" << Params{{"message", "Lost ws://127.0.0.1:50123/AbCdEf123=/ws"}}
            << R"({"name":"app_error","params":{"message":"Lost ws://127.0.0.1:50123/<redacted>/ws"}})";
        // The hyphen makes the parameter name unusable. That costs the event this one parameter,
        // whereas the bad event names below cost the whole event.
        QTest::newRow("unusable parameter name left out")
            << "app_error" << Params{{"bad-name", "x"}, {"level", "LogLevel.error"}}
            << R"({"name":"app_error","params":{"level":"LogLevel.error"}})";
        QTest::newRow("event name starting with a digit") << "1st_error" << errorParams("x") << QString();
        QTest::newRow("empty event name") << "" << errorParams("x") << QString();
    }

    void eventFollowsTheProtocolLimits()
    {
        QFETCH(QString, name);
        QFETCH(Params, params);
        QFETCH(QString, expected);
        const auto event = tevra::mp::eventJson(name, params);
        // A missing event is turned into an empty string. Since a dumped object is never empty,
        // the rows with an empty expectation pass only if eventJson() returned nothing.
        QCOMPARE(event ? QString::fromStdString(event->dump()) : QString(), expected);
    }

    void sendsAMeasurementProtocolRequest()
    {
        auto client = enabledClient();
        log(*client, QStringLiteral("Run failed"));

        QTRY_COMPARE(m_server->requests().size(), 1);
        const auto &request = m_server->requests().first();
        QCOMPARE(request.path, QStringLiteral("/mp/collect"));
        QCOMPARE(request.query.queryItemValue(QStringLiteral("firebase_app_id"), QUrl::FullyDecoded), kAppId);
        QCOMPARE(request.query.queryItemValue(QStringLiteral("api_secret"), QUrl::FullyDecoded), kSecret);
        QCOMPARE(request.contentType, QByteArray("application/json"));

        const Json body = bodyOf(request);
        // Exactly app_instance_id and events: another top-level member in the body would fail
        // here.
        QCOMPARE(body.size(), 2u);
        // Copied out as text because it is compared with the id in a later request, after the
        // first client is gone.
        const QString instanceId = QString::fromStdString(body.at("app_instance_id").get<std::string>());
        QVERIFY2(QRegularExpression("^[0-9a-f]{32}$").match(instanceId).hasMatch(), qPrintable(instanceId));
        QCOMPARE(QString::fromStdString(body.at("events").dump()),
                 QStringLiteral(R"([{"name":"app_error","params":{"level":"LogLevel.error","message":"Run failed"}}])"));
        // The request arrives before its answer has been handled. Destroying the client too early
        // could leave the event queued for the next run, which might then send it again and upset
        // the count of two.
        QTRY_COMPARE(client->queuedEvents(), 0);

        // The next run of the app is the same app instance.
        client.reset();
        // Uses the same data folder as the first client, and that is what can carry the instance
        // id across.
        auto nextRun = enabledClient();
        log(*nextRun, QStringLiteral("Again"));
        QTRY_COMPARE(m_server->requests().size(), 2);
        QCOMPARE(QString::fromStdString(bodyOf(m_server->requests().last()).at("app_instance_id").get<std::string>()),
                 instanceId);
    }

    // An error entry that names a local file (an import or export failure,
    // say) reaches the collector with the file's name alone.
    void aLocalPathLeavesOnlyItsFileName()
    {
        auto client = enabledClient();
        // The folder need not exist, because the path is used only as text. It lies under the real
        // home folder, so the result must not depend on who runs the test.
        const QString folder = QDir::homePath() + QStringLiteral("/acme-secret/e2e");
        log(*client, QStringLiteral("Failed to export test cases: Cannot write ") + folder + QStringLiteral("/login.json"));

        QTRY_COMPARE(m_server->requests().size(), 1);
        const auto &request = m_server->requests().first();
        QCOMPARE(QString::fromStdString(bodyOf(request).at("events").dump()),
                 QStringLiteral(R"([{"name":"app_error","params":{"level":"LogLevel.error",)"
                                R"("message":"Failed to export test cases: Cannot write login.json"}}])"));
        // Searches the raw body, so the folder name would also be found outside the message
        // parameter.
        QVERIFY(!request.body.contains("acme-secret"));
    }

    void collectorAnswerDecidesTheEventsFate_data()
    {
        // kept tells whether the event must survive the answer. 408, 429 and the 5xx rows are
        // worth a retry; the other 4xx rows would lose the event rather than repeat a refused
        // request.
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("kept");
        QTest::newRow("200 delivered") << 200 << false;
        QTest::newRow("204 delivered") << 204 << false;
        QTest::newRow("400 dropped") << 400 << false;
        QTest::newRow("404 dropped") << 404 << false;
        QTest::newRow("408 kept") << 408 << true;
        QTest::newRow("429 kept") << 429 << true;
        QTest::newRow("500 kept") << 500 << true;
        QTest::newRow("503 kept") << 503 << true;
    }

    void collectorAnswerDecidesTheEventsFate()
    {
        QFETCH(int, status);
        QFETCH(bool, kept);
        MessageCapture messages;
        // Only the first request gets the scripted status. In the kept rows the retry is then
        // accepted, which is how the queue empties at the end.
        m_server->script({{status, {}}});
        auto client = enabledClient();
        log(*client, QStringLiteral("Run failed"));

        QTRY_COMPARE(m_server->requests().size(), 1);
        if (!kept) {
            QTRY_COMPARE(client->queuedEvents(), 0);
            // No timer is left either, so a dropped event is not waiting for another attempt.
            QCOMPARE(m_clock->pendingTimers(), 0);
        } else {
            // The timer has to be awaited first. The queue also holds one event before the answer
            // arrives, so a count of 1 proves something only once a retry has been scheduled.
            QTRY_COMPARE(m_clock->pendingTimers(), 1);
            QCOMPARE(client->queuedEvents(), 1);
            m_clock->runUntilIdle();
            QTRY_COMPARE(m_server->requests().size(), 2);
            QCOMPARE(messagesIn(m_server->requests().last()), QStringList{"Run failed"});
            QTRY_COMPARE(client->queuedEvents(), 0);
        }
        // Checked for each status: what is logged about a delivery or a failure must not reveal
        // the API secret.
        for (const QString &message : messages.messages())
            QVERIFY2(!message.contains(kSecret), qPrintable(message));
    }

    void unreachableCollectorKeepsTheEvent_data()
    {
        QTest::addColumn<bool>("listening");
        QTest::newRow("connection refused") << false;
        QTest::newRow("no answer within the time-out") << true;
    }

    void unreachableCollectorKeepsTheEvent()
    {
        QFETCH(bool, listening);
        // Accepts connections at most and never replies, which gives the time-out row. For the
        // refused row it is closed, but only after its port was read, as a closed server reports
        // port 0.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        const QUrl endpoint(QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort()));
        if (!listening)
            silent.close();

        auto client = enabledClient(config(endpoint));
        log(*client, QStringLiteral("Offline"));
        QTRY_COMPARE(m_clock->pendingTimers(), 1);
        QCOMPARE(client->queuedEvents(), 1);
    }

    void honoursRetryAfter()
    {
        m_server->script({{503, "120"}});
        auto client = enabledClient();
        log(*client, QStringLiteral("Busy"));
        QTRY_COMPARE(m_clock->pendingTimers(), 1);
        // A lower bound only, so the client may wait somewhat longer than the collector asked.
        QVERIFY(m_clock->nextDueIn() >= 120s);

        // One second short of the 120 requested, so the timer must still be pending. The next
        // advance covers whatever remains and triggers the second request.
        m_clock->advance(119s);
        QCOMPARE(m_clock->pendingTimers(), 1);
        m_clock->advance(m_clock->nextDueIn());
        QTRY_COMPARE(m_server->requests().size(), 2);
        QTRY_COMPARE(client->queuedEvents(), 0);
    }

    void sendsAtMost25EventsPerRequestOldestFirst()
    {
        // Holds up the first event for a minute, so that the next 29 pile up behind it instead of
        // leaving one by one.
        m_server->script({{503, "60"}});
        auto client = enabledClient();
        log(*client, QStringLiteral("event 0"));
        QTRY_COMPARE(m_clock->pendingTimers(), 1);
        for (int i = 1; i < 30; ++i) {
            // Gives each event its own millisecond, so that "oldest first" has a single right
            // answer.
            m_now = m_now.addMSecs(1);
            log(*client, QStringLiteral("event %1").arg(i));
        }
        QCOMPARE(client->queuedEvents(), 30);

        m_clock->runUntilIdle();
        // The failed request plus two batches: 30 events split into 25 and 5. The first batch
        // starts with event 0 again, as its first attempt failed.
        QTRY_COMPARE(m_server->requests().size(), 3);
        QCOMPARE(messagesIn(m_server->requests()[1]), numbered(0, 24));
        QCOMPARE(messagesIn(m_server->requests()[2]), numbered(25, 29));
        QTRY_COMPARE(client->queuedEvents(), 0);
    }

    void dropsEventsOlderThan72Hours()
    {
        m_server->script({{503, "60"}});
        auto client = enabledClient();
        log(*client, QStringLiteral("stale"));
        QTRY_COMPARE(m_clock->pendingTimers(), 1);

        // 72 * 3600 + 1 = 259201 seconds, one second past the limit. The retry timer has not
        // moved, so the stale event is still waiting when the fresh one is logged.
        m_now = kStart.addSecs(72 * 3600 + 1);
        log(*client, QStringLiteral("fresh"));
        m_clock->runUntilIdle();
        QTRY_COMPARE(m_server->requests().size(), 2);
        QCOMPARE(messagesIn(m_server->requests().last()), QStringList{"fresh"});
    }

    void sendsNothingWhileCollectionIsOff()
    {
        // Built directly, because enabledClient() would switch collection on. A new client starts
        // with it off.
        AnalyticsClient client(config(m_server->baseUrl()), *m_clock);
        log(client, QStringLiteral("while off"));
        QCOMPARE(client.queuedEvents(), 0);

        QCoro::waitFor(client.setCollectionEnabled(true));
        log(client, QStringLiteral("after"));
        QTRY_COMPARE(m_server->requests().size(), 1);
        QCOMPARE(messagesIn(m_server->requests().first()), QStringList{"after"});
    }

    void switchingOffDiscardsWaitingEvents()
    {
        m_server->script({{500, {}}});
        auto client = enabledClient();
        log(*client, QStringLiteral("waiting"));
        QTRY_COMPARE(m_clock->pendingTimers(), 1);

        QCoro::waitFor(client->setCollectionEnabled(false));
        // Switching off cancels the retry as well as emptying the queue. The later count of two
        // requests is therefore the failed first one plus "after".
        QCOMPARE(m_clock->pendingTimers(), 0);
        QCOMPARE(client->queuedEvents(), 0);

        QCoro::waitFor(client->setCollectionEnabled(true));
        log(*client, QStringLiteral("after"));
        QTRY_COMPARE(m_server->requests().size(), 2);
        QCOMPARE(messagesIn(m_server->requests().last()), QStringList{"after"});
    }

    void incompleteSettingsQueueNothing_data()
    {
        QTest::addColumn<QString>("missing");
        QTest::newRow("endpoint") << "endpoint";
        QTest::newRow("API secret") << "secret";
        QTest::newRow("app id") << "appId";
    }

    void incompleteSettingsQueueNothing()
    {
        // One setting is cleared per row and the other two stay valid, which shows that each is
        // required by itself.
        QFETCH(QString, missing);
        AnalyticsConfig settings = config(m_server->baseUrl());
        if (missing == QLatin1StringView("endpoint"))
            settings.endpoint.clear();
        else if (missing == QLatin1StringView("secret"))
            settings.apiSecret.clear();
        else
            settings.appId.clear();

        auto client = enabledClient(std::move(settings));
        QVERIFY(!client->isConfigured());
        log(*client, QStringLiteral("nowhere to go"));
        QCOMPARE(client->queuedEvents(), 0);
        // Without complete settings, not even the queue's folder may be created on disk.
        QVERIFY(!QDir(m_dir->filePath(QStringLiteral("telemetry/analytics"))).exists());
    }

    void storageFailureLosesTheEventQuietly_data()
    {
        QTest::addColumn<StorageFailure>("failure");
        QTest::newRow("data folder under a file") << StorageFailure::FolderUnderAFile;
        QTest::newRow("read-only data folder") << StorageFailure::ReadOnlyFolder;
        QTest::newRow("disk full") << StorageFailure::DiskFull;
    }

    void storageFailureLosesTheEventQuietly()
    {
        QFETCH(StorageFailure, failure);
        StorageFailureScope scope(failure, *m_dir);
        // An empty folder name means the failure could not be set up, so the row is skipped
        // instead of passing without having tested anything.
        if (scope.dataFolder().isEmpty())
            QSKIP("This failure cannot be produced with the current user's rights");
        AnalyticsConfig settings = config(m_server->baseUrl());
        settings.dataFolder = scope.dataFolder();
        auto client = enabledClient(std::move(settings));

        // Must come before the call that warns. It also makes the warning compulsory: the test
        // fails if no matching message appears.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("[Tt]elemetry"));
        log(*client, QString(100, u'x')); // must not throw
        scope.release();
        // Read after the release, so a zero means that the event is lost and not merely unreadable
        // for the moment.
        QCOMPARE(client->queuedEvents(), 0);
        QVERIFY(m_server->requests().isEmpty());
    }
};

// No GUI is needed, but the core application is: timers, sockets and the awaited tasks depend on
// its event loop.
QTEST_GUILESS_MAIN(AnalyticsClientTest)
#include "tst_analytics.moc"
