/*
 * Runs the parts of the application that write to the log and checks the kind, level and title of
 * what they leave there. A row names a writer and the message to look for. The test builds a new
 * KindsFixture, looks the writer up in the map from writers(), runs it to its end and then
 * searches the log store's history. Asynchronous writers go through KindsFixture::run(), which
 * drives the task until it is done. File dialogs and the VM service are replaced by a queue of
 * answers and a fake peer, which have to be set up before the writer needs them.
 */
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <map>

#include "app/ErrorHandlers.h"
#include "connection/ConnectionController.h"
#include "connection/FlutterToolDriver.h"
#include "core/FlutterSdkPath.h"
#include "core/QueuedFileDialogs.h"
#include "logging/LogStore.h"
#include "runner/RunnerFixture.h"
#include "store/TestCaseFiles.h"
#include "telemetry/AutoUpdater.h"
#include "ui/testcases/TestCaseTransfer.h"

using namespace tevra;
using namespace tevra::testing;
using nlohmann::ordered_json;

// Registers the enum with Qt's type system, as it travels through a test data column. The macro
// specialises a Qt template, so it stands outside any namespace.
Q_DECLARE_METATYPE(tevra::LogEntryKind)

namespace {

// Every writer of the application, on the real parts, with the log store
// recording. Each one leaves at least the entry its row looks for.
struct KindsFixture : RunnerFixture {
    // The context belongs to the base class, which is constructed before this member, so it can be
    // used in the initialiser.
    QueuedFileDialogs &dialogs = testing::queuedDialogs(*context);
    FakeVmService peer;

    KindsFixture()
    {
        // Console output is swallowed; the test reads the log store instead.
        context->connectionController().setConsoleWriter([](const QString &) {});
        context->flutterToolDriver().setConsoleWriter([](const QString &) {});
    }

    // Blocks until the task has ended, so that the log is complete when a writer returns and the
    // writer's local objects outlive the task.
    void run(QCoro::Task<> task)
    {
        bool done = false;
        // The task and the flag are passed as parameters because those live in the coroutine's
        // frame. Captures would live in the lambda object, which is gone after this statement
        // while the coroutine may still be suspended.
        [](QCoro::Task<> inner, bool &finished) -> QCoro::Task<> {
            // Exceptions are dropped so that a failing task still counts as finished. What matters
            // is the entry it left, and a missing entry is reported by the search in the test.
            try {
                co_await std::move(inner);
            } catch (...) {
            }
            finished = true;
        }(std::move(task), done);
        // Ends the process instead of returning, since the suspended coroutine still holds a
        // reference to the local flag.
        if (!driveUntil([&] { return done; }))
            qFatal("the writer did not finish");
    }

    // A failed connection is not reported here, because run() drops the exception; it shows up
    // later as an entry that cannot be found.
    void connectSession() { run(session().connect(peer.wsUri())); }

    void addTestCase()
    {
        store().addTestCase(QStringLiteral("Login"), QString());
    }
};

ordered_json tapPayload()
{
    ordered_json payload = ordered_json::object();
    payload["action"] = "tap";
    return payload;
}

// Awaits the command and discards any result, which gives the plain Task<> that run() accepts. The
// payload is taken by value so that it stays alive in the coroutine's frame; the session is only
// referenced and must outlive the task.
QCoro::Task<> sendCommand(VmServiceSession &session, ordered_json payload)
{
    co_await session.sendCommand(std::move(payload));
}

// Wraps the listing as a plain Task<> for run(), in the same way as sendCommand().
QCoro::Task<> listDevices(FlutterToolDriver &driver)
{
    co_await driver.listDevices();
}

using Writer = std::function<void(KindsFixture &)>;

// Maps a writer's name to the code that triggers it. The map is built on the first call and then
// shared, which works because the lambdas capture nothing and get their state from the fixture
// they are handed.
const std::map<QString, Writer> &writers()
{
    static const std::map<QString, Writer> all{
        {"store: test case added", [](KindsFixture &f) { f.addTestCase(); }},
        {"store: test case deleted",
         [](KindsFixture &f) {
             // Added first because constFirst() must not be called on an empty list.
             f.addTestCase();
             f.store().deleteTestCase(f.store().testCases().constFirst());
         }},
        {"store: step added",
         [](KindsFixture &f) {
             f.select({});
             f.store().addStep(buildNewStep(tapButton(QStringLiteral("ok"))));
         }},
        {"store: step disabled",
         [](KindsFixture &f) {
             // The step starts out enabled, so a single toggle disables it, which is the message
             // the row expects.
             f.select({stepFrom("s1", tapButton(QStringLiteral("ok")))});
             f.store().toggleStepEnabled(f.store().selectedTestCase()->steps().constFirst());
         }},
        {"runner: no steps",
         [](KindsFixture &f) {
             f.select({});
             f.runToEnd();
         }},
        {"runner: wait step",
         [](KindsFixture &f) {
             // The second step is disabled by its last argument. One run therefore gives both
             // "Executing step 1/2" and "Skipping disabled step 2/2", and the one-second wait
             // never takes place.
             f.select({stepFrom("s1", waitFor(0.1)), stepFrom("s2", waitFor(1), false)});
             f.runToEnd();
         }},
        {"runner: failed step",
         [](KindsFixture &f) {
             // The outer reply reports success while the JSON text inside it says false. The step
             // must fail because of the inner result, not because the call itself failed.
             f.peer.handler = [](QWebSocket &socket, const ordered_json &request) {
                 FakeVmService::reply(socket, request, {{"success", "true"}, {"result", R"({"success":false})"}});
             };
             f.connectSession();
             f.select({stepFrom("s1", tapButton(QStringLiteral("ok")))});
             f.runToEnd();
         }},
        {"transfer: export cancelled",
         [](KindsFixture &f) {
             f.addTestCase();
             // The answer is queued before the export starts, because the dialog is opened while
             // run() is driving the task.
             f.dialogs.enqueueCancel();
             f.run(exportTestCase(f.context->testCaseTransfer().parts(), f.store().testCases().constFirst()));
         }},
        {"transfer: import cancelled",
         [](KindsFixture &f) {
             f.dialogs.enqueueCancel();
             f.run(importTestCase(f.context->testCaseTransfer().parts()));
         }},
        {"transfer: export succeeded",
         [](KindsFixture &f) {
             // The folder is deleted when this lambda returns; run() has finished the export by
             // then.
             QTemporaryDir folder;
             f.addTestCase();
             f.dialogs.enqueuePath(folder.filePath(QStringLiteral("login.json")));
             f.run(exportTestCase(f.context->testCaseTransfer().parts(), f.store().testCases().constFirst()));
         }},
        {"transfer: import failed",
         [](KindsFixture &f) {
             // The dialog is answered with a path that does not exist, so the import gets past the
             // choice of file and fails on reading it.
             f.dialogs.enqueuePath(QStringLiteral("/nonexistent/case.json"));
             f.run(importTestCase(f.context->testCaseTransfer().parts()));
         }},
        {"controller: manual connect",
         [](KindsFixture &f) {
             auto &controller = f.context->connectionController();
             // The peer's address goes into both the edited URL and the stored one before the
             // connection starts.
             controller.editUrl(f.peer.wsUri());
             f.context->connectionController().setVmServiceUrl(f.peer.wsUri());
             f.run(controller.startConnection());
         }},
        {"session: connect", [](KindsFixture &f) { f.connectSession(); }},
        {"command channel: command",
         [](KindsFixture &f) {
             // Unlike in the failed step, the inner result is true here, so the command completes
             // normally.
             f.peer.handler = [](QWebSocket &socket, const ordered_json &request) {
                 FakeVmService::reply(socket, request, {{"success", "true"}, {"result", R"({"success":true})"}});
             };
             f.connectSession();
             f.run(sendCommand(f.session(), tapPayload()));
         }},
        {"driver: SDK not set",
         [](KindsFixture &f) { f.run(listDevices(f.context->flutterToolDriver())); }},
        {"driver: executable missing",
         [](KindsFixture &f) {
             QTemporaryDir sdk;
             // The path is set but the folder is empty, which leads past the "not set" message to
             // the one about the missing executable. await() completes the change before the
             // listing begins.
             await(f.context->flutterSdkPath().set(sdk.path()));
             f.run(listDevices(f.context->flutterToolDriver()));
         }},
        {"auto update: failed", [](KindsFixture &f) { f.run(initializeAutoUpdater(f.context->logStore(), f.context->updateComponent(), QUrl(QStringLiteral("not a feed")))); }},
        {"error intake: uncaught error",
         [](KindsFixture &f) {
             // fromCurrentException() reads the exception being handled, so a real one is thrown
             // and the call is made inside the catch block.
             try {
                 throw std::runtime_error("disk full");
             } catch (...) {
                 f.context->errorHandlers().install();
                 f.context->errorHandlers().handleUncaughtError(ErrorValue::fromCurrentException(), QString());
             }
         }},
    };
    return all;
}

} // namespace

// Which kind of entry each writer makes: its tag, its level, and so whether
// the Logs screen lists it and whether it becomes an analytics event.
class LogKindsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void eachWriterMakesItsKindOfEntry_data()
    {
        QTest::addColumn<QString>("writer");
        // Holds either the whole message or just its beginning, for messages that go on with an
        // id, a path or an address.
        QTest::addColumn<QString>("message");
        QTest::addColumn<LogEntryKind>("kind");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("title");
        using K = LogEntryKind;
        // The row name joins writer and message because several rows share a writer. Such rows run
        // the writer again, each time in a new fixture.
        const auto row = [](const char *writer, const char *message, K kind, const char *level, const char *title) {
            QTest::newRow((QByteArray(writer) + " / " + message).constData())
                << QString::fromLatin1(writer) << QString::fromLatin1(message) << kind << QString::fromLatin1(level)
                << QString::fromLatin1(title);
        };
        row("store: test case added", "Test Case added: Login", K::test, "", "TEVRA_TEST");
        row("store: test case deleted", "Test Case deleted: ", K::test, "", "TEVRA_TEST");
        row("store: step added", "Test Step added to ", K::step, "", "TEVRA_STEP");
        row("store: step disabled", "Test Step Disabled in ", K::step, "", "TEVRA_STEP");
        row("runner: no steps", "Starting Test Case", K::test, "", "TEVRA_TEST");
        row("runner: no steps", "Test Case has no steps. Aborting.", K::error, "error", "TEVRA_ERROR");
        row("runner: wait step", "Skipping disabled step 2/2", K::step, "", "TEVRA_STEP");
        row("runner: wait step", "Executing step 1/2", K::step, "", "TEVRA_STEP");
        row("runner: wait step", "Step 1 (ID: s1) succeeded.", K::step, "", "TEVRA_STEP");
        row("runner: wait step", "Test Case \"Checkout\" (ID: case-1) completed", K::test, "", "TEVRA_TEST");
        // For the general rows the title is the level's name, here "info", whereas the
        // application's own kinds carry a fixed TEVRA_ tag. This message comes from the same run
        // as the step entries above but must not be counted as one of them.
        row("runner: wait step", "DUD Ozerir: Waiting for 0.1 seconds...", K::general, "info", "info");
        row("runner: failed step", "Test execution failed at step 1: ", K::error, "error", "TEVRA_ERROR");
        row("transfer: export cancelled", "Export cancelled by user.", K::test, "", "TEVRA_TEST");
        row("transfer: import cancelled", "Import cancelled by user.", K::test, "", "TEVRA_TEST");
        row("transfer: export succeeded", "Test case exported successfully: ", K::general, "info", "info");
        row("transfer: import failed", "Failed to import test case: ", K::general, "error", "error");
        row("controller: manual connect", "Initiating connection (ConnectionType.manual mode)", K::connection, "info",
            "TEVRA_CONN");
        row("controller: manual connect", "Successfully connected to target at ", K::connection, "info", "TEVRA_CONN");
        row("session: connect", "DUD Ozerir: Connecting to Target App at ", K::general, "info", "info");
        row("session: connect", "DUD Ozerir: Connected to UI Isolate: ", K::general, "info", "info");
        row("command channel: command", "DUD Ozerir: Executing command: ", K::general, "info", "info");
        row("driver: SDK not set", "Flutter SDK path is not set", K::general, "error", "error");
        row("driver: executable missing", "Flutter executable not found at ", K::general, "error", "error");
        row("auto update: failed", "Failed to initialize auto updater", K::general, "error", "error");
        // A failure text handed to the error intake is a general error entry.
        row("runner: failed step", "Engine Error: TAP Failed: Element not found or action failed", K::general, "error", "error");
        // Here the title is "exception" although the level is error, so the title cannot be worked
        // out from the level for this kind.
        row("error intake: uncaught error", "Platform Error", K::caughtException, "error", "exception");
    }

    void eachWriterMakesItsKindOfEntry()
    {
        QFETCH(QString, writer);
        QFETCH(QString, message);
        QFETCH(LogEntryKind, kind);
        QFETCH(QString, level);
        QFETCH(QString, title);
        KindsFixture f;
        // at() throws for a name that is not in the map, so a misspelt writer in a row cannot pass
        // unnoticed.
        writers().at(writer)(f);

        // Collects the titles and messages of the whole history, only to show them if the search
        // fails.
        QStringList recorded;
        const LogEntry *found = nullptr;
        // Looks for the exact message first and keeps the earliest match.
        for (const LogEntry &entry : f.context->logStore().history()) {
            recorded << entry.title + QStringLiteral(" | ") + entry.message.value_or(QStringLiteral("null"));
            if (!found && entry.message.value_or(QString()) == message)
                found = &entry;
        }
        // Only if no message was equal does the first one with the right beginning count: "Test
        // Case deleted: " finds the entry that goes on with more text. With a single pass, a
        // longer message recorded earlier could win over the exact one.
        for (const LogEntry &entry : f.context->logStore().history()) {
            if (!found && entry.message.value_or(QString()).startsWith(message))
                found = &entry;
        }
        // Must come before the checks below, which dereference the pointer.
        QVERIFY2(found, qPrintable(recorded.join(QLatin1Char('\n'))));
        QCOMPARE(found->kind, kind);
        // An entry without a level is compared as a null string, which Qt treats as equal to an
        // empty one.
        QCOMPARE(found->level ? levelName(*found->level) : QString(), level);
        QCOMPARE(found->title, title);
        // Only the application's own kinds are listed on the Logs screen.
        const bool listed = kind == LogEntryKind::test || kind == LogEntryKind::step || kind == LogEntryKind::error
            || kind == LogEntryKind::connection;
        // The general and caughtException rows must give false here, even when their level is
        // error.
        QCOMPARE(found->isApplicationEntry(), listed);
    }
};

// Unlike QTEST_GUILESS_MAIN, this creates a GUI application object when the Qt GUI modules are
// linked in.
QTEST_MAIN(LogKindsTest)
#include "tst_logkinds.moc"
