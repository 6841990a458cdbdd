/*
 * Plays whole connection flows through the ConnectionController, manual and automatic, and
 * compares what the user would see, read and find in the log. ControllerFixture listens to status,
 * overlay and sheet signals and writes them to a timeline stamped with virtual time; its run
 * function alternates real event processing with jumps of the virtual clock. A test first prepares
 * the device, the mode or address and the queued dialog answers, then calls connect, then reads
 * the timeline, sheets, log and console. The last test follows a typed auth code through the
 * places where text can come out.
 */
#include <QDirIterator>
#include <QPointer>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <qcoro/qcorotimer.h>

#include "connection/ConnectionController.h"
#include "connection/ConnectivityStatus.h"
#include "connection/FlutterToolDriver.h"
#include "connection/SelectedDevice.h"
#include "connection/VmServiceSession.h"
#include "ConnectionFixtures.h"
#include "core/FlutterSdkPath.h"
#include "core/QueuedFileDialogs.h"
#include "core/TelemetryEnabled.h"
#include "telemetry/AnalyticsClient.h"
#include "ui/logs/LogsScreen.h"
#include "ui/sheets/NotificationSheets.h"
#include "ui/sheets/ProgressOverlayState.h"
#include "ui/shell/RootNavigator.h"

using namespace tevra;
using namespace tevra::testing;
using namespace std::chrono_literals;

namespace {

const DeviceInfo kDemoDevice{QStringLiteral("demo-device"), QStringLiteral("Demo Device (demo-target)")};

// The controller on virtual time with the real session, the real driver and
// the demo SDK, file dialogs answered from a queue, and a timeline of what
// the user would see: "<virtual ms> <what>".
struct ControllerFixture : ConnectionFixture {
    // The base class is complete before these references are bound, so the context they point into
    // already exists.
    QueuedFileDialogs &dialogs = queuedDialogs(*context);
    ConnectionController &controller = context->connectionController();
    RootNavigator &navigator = context->rootNavigator();
    QStringList console;
    QStringList timeline;
    QTemporaryDir projectDir;
    // Names by sheet id, saved on opening because the closing signal carries nothing but the id.
    QHash<int, QString> sheetNames;

    explicit ControllerFixture(const std::function<void(ProgramOptions &)> &configure = {})
        : ConnectionFixture(configure)
    {
        controller.setConsoleWriter([this](const QString &line) { console << line; });
        // The driver's own lines are dropped, so that console holds just what the controller
        // prints.
        context->flutterToolDriver().setConsoleWriter([](const QString &) {});
        // Set before a test can start a flow, because an automatic connection needs an SDK to
        // launch the app with.
        await(context->flutterSdkPath().set(demoSdkPath()));

        CurrentConnectivity &connectivity = context->currentConnectivity();
        // The lambda runs directly inside the signal, so the note gets the clock reading of that
        // moment and entries keep the order in which things happened. The controller is the
        // context object, so the connection ends with it.
        QObject::connect(&connectivity, &CurrentConnectivity::changed, &controller,
                         [this, &connectivity] { note(QStringLiteral("status ") + connectivity.statusName()); });
        ProgressOverlayState &overlay = context->progressOverlayState();
        QObject::connect(&overlay, &ProgressOverlayState::valueChanged, &controller,
                         [this, &overlay] { note(QStringLiteral("overlay ") + overlay.title()); });
        QObject::connect(&navigator, &RootNavigator::sheetOpened, &controller, [this](int id) {
            const auto *entry = navigator.sheets()->find(id);
            QString name = entry->content.component;
            const QString title = entry->content.properties.value(QStringLiteral("title")).toString();
            // A sheet with a title is noted as "ErrorNotificationSheet Connection Error", one
            // without as plain "ProgressSheet".
            if (!title.isEmpty())
                name += QLatin1Char(' ') + title;
            sheetNames.insert(id, name);
            note(QStringLiteral("open ") + name);
        });
        QObject::connect(&navigator, &RootNavigator::sheetClosed, &controller,
                         [this](int id) { note(QStringLiteral("close ") + sheetNames.value(id)); });
    }

    // At 1000 ms, the text "status failure" is stored as "1000 status failure".
    void note(const QString &what) { timeline << QStringLiteral("%1 %2").arg(clock().elapsed().count()).arg(what); }

    // Runs one controller flow to its end: real events (processes, sockets)
    // get the event loop, and whenever the flow waits, the clock jumps to
    // its next timer.
    void run(QCoro::Task<> flow)
    {
        bool done = false;
        // The wrapper sets the flag once the flow has returned. It takes the flow and the flag as
        // parameters, since captures would not survive the temporary lambda. QCoro tasks start at
        // once, so the flow is already under way before the loop begins.
        auto wrapper = [](QCoro::Task<> inner, bool &finished) -> QCoro::Task<> {
            co_await std::move(inner);
            finished = true;
        }(std::move(flow), done);
        // The limit stops a stuck flow from hanging the test: 2000 turns of 10 ms are about 20
        // seconds of real time.
        for (int turn = 0; !done && turn < 2000; ++turn) {
            QTest::qWait(10);
            // The clock moves exactly to the next due timer, so timeline stamps are exact numbers
            // and not multiples of the polling step. With a timer due in 1000 ms, one turn takes
            // the clock from 0 to 1000.
            if (!done && clock().pendingTimers() > 0)
                clock().advance(clock().nextDueIn());
        }
        // On failure this returns from run alone; the calling test still goes on to its own
        // checks.
        QVERIFY2(done, "the connection flow did not finish");
    }

    void connect() { run(controller.startConnection()); }

    // Keeps the entries of the connection kind, unlike logMessages in the base fixture, which
    // returns the whole history.
    QStringList connectionLog()
    {
        QStringList messages;
        for (const LogEntry &entry : context->logStore().history()) {
            if (entry.kind == LogEntryKind::connection)
                messages << entry.message.value_or(QString());
        }
        return messages;
    }

    ConnectivityStatus status() { return context->currentConnectivity().value(); }
    QString urlField() { return context->connectionController().vmServiceUrl(); }
    bool ready() { return context->connectionController().connectReady(); }
    VmServiceSession &session() { return context->vmServiceSession(); }

    // The sheets open now, bottom first: component, title, message, and
    // whether a tap outside closes it.
    QStringList openSheets()
    {
        QStringList shown;
        for (const auto &entry : navigator.sheets()->entries()) {
            // A property the sheet does not have becomes an empty field, so the positions stay
            // fixed: component, title, message, then the way it closes.
            shown << QStringLiteral("%1 | %2 | %3 | %4")
                         .arg(entry.content.component, entry.content.properties.value(QStringLiteral("title")).toString(),
                              entry.content.properties.value(QStringLiteral("message")).toString(),
                              entry.dismissible ? QStringLiteral("dismissible") : QStringLiteral("modal"));
        }
        return shown;
    }

    // Gives the same text that openSheets produces for a connection error, so the two must be
    // changed together.
    static QString errorSheet(const QString &message)
    {
        return QStringLiteral("ErrorNotificationSheet | Connection Error | %1 | modal").arg(message);
    }

    void prepareAuto()
    {
        // The device is chosen first because the launch fails without one.
        context->selectedDevice().select(kDemoDevice);
        controller.chooseConnectionType(ConnectionType::auto_);
    }

    void prepareManual(const QString &url)
    {
        context->selectedDevice().select(kDemoDevice);
        // Goes through editUrl, as typing does, because that is what makes the connect button
        // ready. The mode is not set, as a run starts in manual.
        controller.editUrl(url);
    }
};

} // namespace

class ConnectionControllerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aRunStartsInManualModeWithNothingReady()
    {
        ControllerFixture app;
        QCOMPARE(app.context->connectionController().connectionType(), ConnectionType::manual);
        QVERIFY(app.context->connectionController().isManualConnection());
        QCOMPARE(app.urlField(), QString());
        QVERIFY(!app.ready());
        QCOMPARE(app.status(), ConnectivityStatus::none);
        // The text form has no trailing underscore, although the enumerator needs one because auto
        // is a C++ keyword. This form also appears in the "Initiating connection" log line.
        QCOMPARE(textForm(ConnectionType::auto_), QStringLiteral("ConnectionType.auto"));
        QCOMPARE(textForm(ConnectionType::manual), QStringLiteral("ConnectionType.manual"));
    }

    void typeAndEditsDecideReadiness_data()
    {
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<bool>("ready");
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("manual");
        // An action is a verb and an argument joined by a colon. The columns that follow hold the
        // state expected after the last action.
        QTest::newRow("typed URL") << QStringList{"edit:ws://127.0.0.1:1/ws"} << true << "ws://127.0.0.1:1/ws" << true;
        QTest::newRow("typed then erased") << QStringList{"edit:x", "edit:"} << false << "" << true;
        // Readiness asks whether there is text at all; the address is neither trimmed nor checked
        // at this point.
        QTest::newRow("only spaces count as text") << QStringList{"edit:   "} << true << "   " << true;
        // Switching the mode drops the typed "abc", and automatic mode needs no address to be
        // ready.
        QTest::newRow("auto is ready at once") << QStringList{"edit:abc", "type:auto"} << true << "" << false;
        QTest::newRow("back to manual clears and waits for a URL")
            << QStringList{"type:auto", "type:manual"} << false << "" << true;
        // Choosing the mode that is already active is not a switch, so it does not clear the
        // field.
        QTest::newRow("choosing manual again keeps the typed text")
            << QStringList{"edit:abc", "type:manual"} << true << "abc" << true;
        QTest::newRow("choosing auto again changes nothing")
            << QStringList{"type:auto", "edit:xyz", "type:auto"} << true << "xyz" << false;
        // Types are passed as text here, so a name the controller does not know has to leave both
        // mode and address alone.
        QTest::newRow("unknown type names change nothing") << QStringList{"edit:abc", "type:usb"} << true << "abc" << true;
    }

    void typeAndEditsDecideReadiness()
    {
        QFETCH(QStringList, actions);
        ControllerFixture app;
        for (const QString &action : actions) {
            const QString argument = action.section(QLatin1Char(':'), 1);
            if (action.startsWith(QLatin1StringView("edit:")))
                app.controller.editUrl(argument);
            else
                app.controller.chooseConnectionType(argument);
        }
        // QTEST compares with the column of that name in the current row, so these three columns
        // need no QFETCH.
        QTEST(app.ready(), "ready");
        QTEST(app.urlField(), "url");
        QTEST(app.context->connectionController().isManualConnection(), "manual");
        // Typing and choosing a mode must not touch the status, the overlay or the sheets.
        QVERIFY(app.timeline.isEmpty());
    }

    void manualConnectShowsProgressThenConnects()
    {
        ControllerFixture app;
        DemoTarget target;
        app.prepareManual(target.httpUri());
        app.connect();

        // The waits add up: 1000 ms of progress, 2000 ms showing "App Connected", and 250 ms after
        // the sheet has closed. In manual mode the status turns to success only at the very end.
        QCOMPARE(app.timeline, (QStringList{
                                   "0 open ProgressSheet",
                                   "0 overlay Connecting to Target App",
                                   "1000 overlay App Connected",
                                   "3000 close ProgressSheet",
                                   "3250 status success",
                               }));
        // The log shows the address in the form addressForLog gives it, while the field checked
        // further down keeps it as typed.
        QCOMPARE(app.connectionLog(), (QStringList{
                                          "Initiating connection (ConnectionType.manual mode)",
                                          "Connecting to target app at " + VmServiceSession::addressForLog(target.httpUri()) + " (Manual mode)...",
                                          "Successfully connected to target at " + VmServiceSession::addressForLog(target.httpUri()),
                                      }));
        QVERIFY(app.session().isConnected());
        QCOMPARE(app.urlField(), target.httpUri());
        QCOMPARE(app.openSheets(), QStringList());
        QCOMPARE(app.context->progressOverlayState().animation(), QStringLiteral("tevratestsconnectionbanner"));
        QVERIFY(app.console.isEmpty());
    }

    void manualConnectFailureEndsInTheErrorNotification_data()
    {
        QTest::addColumn<QString>("peer");
        QTest::newRow("nothing listens") << "closed";
        QTest::newRow("no companion package") << "plain";
    }

    void manualConnectFailureEndsInTheErrorNotification()
    {
        QFETCH(QString, peer);
        ControllerFixture app;
        // Stays null in the case where nothing listens; the checks further down use that to tell
        // the two cases apart.
        std::unique_ptr<DemoTarget> target;
        QString url;
        if (peer == QLatin1StringView("closed")) {
            // The port was free a moment ago, so the connection is refused quickly instead of
            // running into a timeout.
            url = QStringLiteral("http://127.0.0.1:%1/abc=/").arg(closedPort());
        } else {
            target = std::make_unique<DemoTarget>(QStringList{"--no-ping", "--no-command"});
            url = target->httpUri();
        }
        app.prepareManual(url);
        app.connect();

        // The session's own failure text is what the user reads.
        const QString failure = app.session().lastErrorText();
        QVERIFY(!failure.isEmpty());
        if (target)
            QCOMPARE(failure, QString::fromLatin1(VmServiceSession::kExtensionsNotFound));
        // Three things happen at the same virtual instant, so their order in the list is what
        // counts: the status changes, the progress sheet goes away, and then the error sheet
        // opens.
        QCOMPARE(app.timeline, (QStringList{
                                   "0 open ProgressSheet",
                                   "0 overlay Connecting to Target App",
                                   "1000 status failure",
                                   "1000 close ProgressSheet",
                                   "1000 open ErrorNotificationSheet Connection Error",
                               }));
        QCOMPARE(app.openSheets(), QStringList{ControllerFixture::errorSheet(failure)});
        // The failure reaches three places in different wording: the sheet shows the bare text,
        // the log adds the mode and the address, and the console adds a short prefix.
        QCOMPARE(app.connectionLog().last(),
                 "Manual connection to " + VmServiceSession::addressForLog(url) + " failed: " + failure);
        QCOMPARE(app.console, QStringList{"Connection failed: " + failure});
        QVERIFY(!app.session().isConnected());
    }

    void manualDisconnectKeepsTheButtonReadyForAnEmptyAddress()
    {
        ControllerFixture app;
        DemoTarget target;
        app.prepareManual(target.httpUri());
        app.connect();
        QVERIFY(app.session().isConnected());
        app.timeline.clear();

        // endConnection returns without being awaited. Status, field and log are already reset
        // when it does, while the session closes later, which is why that check has to retry.
        app.controller.endConnection();
        QCOMPARE(app.status(), ConnectivityStatus::none);
        QCOMPARE(app.urlField(), QString());
        // The button stays ready although the field is empty, since readiness is not worked out
        // again when the field is cleared.
        QVERIFY(app.ready());
        QCOMPARE(app.connectionLog().last(), QStringLiteral("Disconnected from target"));
        QCOMPARE(app.console, QStringList{"Disconnected."});
        // A manual connection launches nothing, so the driver has no process to stop.
        QVERIFY(!app.context->flutterToolDriver().hasProcess());
        QTRY_VERIFY(!app.session().isConnected());

        // The cleared field did not go through editUrl: the next connect
        // goes to the empty address, which the session turns into "/ws".
        app.console.clear();
        app.connect();
        QCOMPARE(app.status(), ConnectivityStatus::failure);
        const QString failure = app.session().lastErrorText();
        QCOMPARE(app.openSheets(), QStringList{ControllerFixture::errorSheet(failure)});
        // The empty address leaves two spaces in a row in both lines; they are part of the
        // expected text.
        QCOMPARE(app.connectionLog().mid(app.connectionLog().size() - 2),
                 (QStringList{"Connecting to target app at  (Manual mode)...", "Manual connection to  failed: " + failure}));
    }

    void autoConnectLaunchesAttachesAndDisconnectStopsTheApp()
    {
        ControllerFixture app;
        app.prepareAuto();
        // The answer must be queued before connect, because the flow asks for the project folder
        // while it runs.
        app.dialogs.enqueuePath(app.projectDir.path());
        app.connect();

        const QString uri = app.urlField();
        // The address was not typed: the flow puts the launched app's address into the field, in
        // its WebSocket form.
        QVERIFY2(uri.startsWith(QLatin1StringView("ws://127.0.0.1:")) && uri.endsWith(QLatin1StringView("/ws")), qPrintable(uri));
        QVERIFY(app.session().isConnected());
        // One request shows that the folder is asked for once in the whole flow.
        QCOMPARE(app.dialogs.requests().size(), 1);
        QCOMPARE(app.dialogs.requests()[0].kind, QueuedFileDialogs::Kind::chooseDirectory);
        QCOMPARE(app.dialogs.requests()[0].proposedName, QString());

        // The launch takes real time; everything else is fixed relative to it.
        QCOMPARE(app.timeline.mid(0, 3), (QStringList{"0 status connecting", "50 open ProgressSheet", "50 overlay Launching App"}));
        QCOMPARE(app.timeline.size(), 6);
        // Taken from the fourth entry, since the launch time differs between runs. From "4050
        // status success" this reads 4050, and the sheet is then expected to close at 6050.
        const qint64 connectedAt = app.timeline[3].section(QLatin1Char(' '), 0, 0).toLongLong();
        // Unlike in manual mode, the status turns to success before the sheet closes, in the same
        // instant as "App Launched".
        QCOMPARE(app.timeline.mid(3), (QStringList{
                                           QStringLiteral("%1 status success").arg(connectedAt),
                                           QStringLiteral("%1 overlay App Launched").arg(connectedAt),
                                           QStringLiteral("%1 close ProgressSheet").arg(connectedAt + 2000),
                                       }));
        // The flow ends 250 ms after the sheet closes, so 2000 and 250 add up to 2250.
        QCOMPARE(app.clock().elapsed().count(), connectedAt + 2250);
        QCOMPARE(app.connectionLog(), (QStringList{
                                          "Initiating connection (ConnectionType.auto mode)",
                                          "Connecting to target app (Auto mode)...",
                                          "Successfully connected to target app at " + VmServiceSession::addressForLog(uri),
                                      }));
        QCOMPARE(app.openSheets(), QStringList());

        // The driver may delete the process object once it has stopped, and QPointer then becomes
        // null instead of dangling.
        QPointer<QProcess> tool = app.context->flutterToolDriver().process();
        QVERIFY(tool);
        app.timeline.clear();
        app.controller.endConnection();
        // Disconnecting causes a single change, noted at the current time because the clock does
        // not move outside run.
        QCOMPARE(app.timeline, QStringList{QStringLiteral("%1 status none").arg(app.clock().elapsed().count())});
        QCOMPARE(app.urlField(), QString());
        QCOMPARE(app.connectionLog().last(), QStringLiteral("Disconnecting and stopping app"));
        // Either outcome counts as stopped: the object is gone, or it still exists and is no
        // longer running. The wait is in real time, as this is a real process.
        QTRY_VERIFY_WITH_TIMEOUT(!tool || tool->state() == QProcess::NotRunning, 10000);
        QTRY_VERIFY(!app.session().isConnected());
    }

    void cancellingTheFolderChooserIsNotAFailure()
    {
        ControllerFixture app;
        app.prepareAuto();
        app.dialogs.enqueueCancel();
        app.connect();
        // The status returns to none within the same instant, so neither the progress sheet nor
        // the error sheet appears.
        QCOMPARE(app.timeline, (QStringList{"0 status connecting", "0 status none"}));
        // The log ends after the attempt was announced; a cancelled choice adds no line about
        // success or failure.
        QCOMPARE(app.connectionLog(), (QStringList{"Initiating connection (ConnectionType.auto mode)",
                                                   "Connecting to target app (Auto mode)..."}));
        QCOMPARE(app.openSheets(), QStringList());
        QVERIFY(!app.context->flutterToolDriver().hasProcess());
        QVERIFY(app.console.isEmpty());
    }

    void autoConnectFailureEndsInTheErrorNotification_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<bool>("chooserFails");
        QTest::addColumn<QString>("failurePrefix");
        QTest::addColumn<bool>("sheetOpened");
        // An empty device means that none is selected. The progress sheet still opens here, so the
        // missing device is noticed after the folder was chosen.
        QTest::newRow("no device selected") << "" << false << "Exception: No simulator selected." << true;
        // Just the beginning is fixed, as the rest of the message depends on what the tool
        // reports.
        QTest::newRow("the tool does not know the device")
            << "no-such-device" << false << "Exception: Failed to launch application: " << true;
        // The chooser fails before the progress sheet would open, hence false in the last column.
        // The message carries no "Exception: " in front.
        QTest::newRow("the folder chooser breaks") << "demo-device" << true << "the folder chooser broke" << false;
    }

    void autoConnectFailureEndsInTheErrorNotification()
    {
        QFETCH(QString, device);
        QFETCH(bool, chooserFails);
        QFETCH(QString, failurePrefix);
        QFETCH(bool, sheetOpened);
        ControllerFixture app;
        app.controller.chooseConnectionType(ConnectionType::auto_);
        if (!device.isEmpty())
            app.context->selectedDevice().select(DeviceInfo{device, device});
        // A queued Failure makes the dialog itself fail, which is a different path from a
        // cancelled dialog.
        if (chooserFails)
            app.dialogs.enqueue(QueuedFileDialogs::Failure{QStringLiteral("the folder chooser broke")});
        else
            app.dialogs.enqueuePath(app.projectDir.path());
        app.connect();

        QCOMPARE(app.status(), ConnectivityStatus::failure);
        QCOMPARE(app.openSheets().size(), 1);
        const QString sheet = app.openSheets().constFirst();
        // Field 2, counted from 0, is the message: "A | B | text | modal" yields "text".
        const QString failure = sheet.section(QStringLiteral(" | "), 2, 2);
        QVERIFY2(failure.startsWith(failurePrefix), qPrintable(failure));
        // Building the sheet text again from the message checks component, title and closing
        // behaviour in one comparison.
        QCOMPARE(sheet, ControllerFixture::errorSheet(failure));
        QCOMPARE(app.connectionLog().last(), "Connection failed: " + failure);
        // In automatic mode the console gets the bare failure text, without the prefix that manual
        // mode prints.
        QCOMPARE(app.console, QStringList{failure});
        QCOMPARE(app.timeline.first(), QStringLiteral("0 status connecting"));
        QCOMPARE(app.timeline.contains(QStringLiteral("50 open ProgressSheet")), sheetOpened);
        // The time is cut off before comparing, because a failed launch takes a varying amount of
        // time. The error sheet must be the last thing to appear.
        QCOMPARE(app.timeline.last().section(QLatin1Char(' '), 1), QStringLiteral("open ErrorNotificationSheet Connection Error"));
        QVERIFY(!app.session().isConnected());
        QCOMPARE(app.urlField(), QString());
    }

    void theProgressSheetClosesEvenWhenAnotherSheetOpenedAboveIt()
    {
        ControllerFixture app;
        DemoTarget target;
        app.prepareManual(target.httpUri());
        bool done = false;
        // Started by hand instead of through connect(), because another sheet has to be opened
        // while the flow is still waiting.
        auto flow = [](ConnectionController &controller, bool &finished) -> QCoro::Task<> {
            co_await controller.startConnection();
            finished = true;
        }(app.controller, done);
        // The flow has already run up to its first wait, so its progress sheet is open and this
        // one lands on top of it.
        openNotificationSheet(app.context->rootNavigator(), app.context->testCaseStore(), ErrorNotification{QStringLiteral("Device Error"), QStringLiteral("listing failed")}, false);
        // run needs a task to watch, and the flow has already begun. This one polls the flag on a
        // real 10 ms timer while run moves the virtual clock for the flow.
        app.run([](bool &finished) -> QCoro::Task<> {
            while (!finished)
                co_await QCoro::sleepFor(10ms);
        }(done));
        QCOMPARE(app.status(), ConnectivityStatus::success);
        // What remains is the sheet that was on top, so closing has to pick out the progress sheet
        // and not whichever sheet is uppermost.
        QCOMPARE(app.openSheets(), QStringList{"ErrorNotificationSheet | Device Error | listing failed | modal"});
    }

    // The auth code of a typed address never reaches a log entry, a sheet,
    // an exported log, the console or an analytics event, whatever form the
    // user typed it in and whether the connection succeeded or failed.
    void theAuthCodeNeverLeavesTheApp_data()
    {
        QTest::addColumn<QString>("address");
        // %1 is the port of a VM Service that accepts any path.
        QTest::newRow("http") << "http://127.0.0.1:%1/Zq7Xc0De9=/";
        QTest::newRow("https") << "https://127.0.0.1:%1/Zq7Xc0De9=/";
        QTest::newRow("ws with /ws") << "ws://127.0.0.1:%1/Zq7Xc0De9=/ws";
        QTest::newRow("wss with /ws") << "wss://127.0.0.1:%1/Zq7Xc0De9=/ws";
        QTest::newRow("ws without /ws") << "ws://127.0.0.1:%1/Zq7Xc0De9=";
        QTest::newRow("capital scheme") << "HTTP://127.0.0.1:%1/Zq7Xc0De9=/";
        QTest::newRow("with a query") << "http://127.0.0.1:%1/Zq7Xc0De9=/?token=1";
        QTest::newRow("with a fragment") << "http://127.0.0.1:%1/Zq7Xc0De9=/#/inspector";
        // Without a scheme there is no "://" to find the host by, so these rows need the code to
        // be recognised by other means.
        QTest::newRow("no scheme") << "127.0.0.1:%1/Zq7Xc0De9=/";
        QTest::newRow("no scheme, with /ws") << "127.0.0.1:%1/Zq7Xc0De9=/ws";
        // A URL parser can take "localhost" before the colon for a scheme, which makes this a case
        // of its own.
        QTest::newRow("no scheme, localhost") << "localhost:%1/Zq7Xc0De9=/";
        // No equals sign ends the code here, so hiding it cannot depend on the padding.
        QTest::newRow("no scheme, unpadded code") << "127.0.0.1:%1/Zq7Xc0De9";
        QTest::newRow("surrounding spaces") << " http://127.0.0.1:%1/Zq7Xc0De9=/ ";
    }

    void theAuthCodeNeverLeavesTheApp()
    {
        QFETCH(QString, address);
        // Left without the padding so that the search matches padded and unpadded forms alike.
        // Letters and digits also stay the same when an address is percent-encoded.
        const QString code = QStringLiteral("Zq7Xc0De9");
        // Telemetry on, with a collector that never answers: events stay queued on disk.
        ControllerFixture app([](ProgramOptions &chosen) {
            // The callback changes the options before the program is built from them, so analytics
            // starts with this endpoint.
            chosen.analytics.endpoint = QUrl(QStringLiteral("http://127.0.0.1:9"));
            chosen.analytics.apiSecret = QStringLiteral("secret");
            chosen.analytics.appId = QStringLiteral("1:1234:ios:abcdef");
            chosen.analytics.dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        });
        FakeVmService peer;
        // Fills in the peer's port; the other parts of the address stay exactly as written in the
        // row.
        address = address.arg(QUrl(peer.wsUri()).port());

        AnalyticsClient &analytics = app.context->analyticsClient();
        await(app.context->telemetryEnabled().set(true));
        LogStore &log = app.context->logStore();
        log.setConsoleWriter([](std::string_view) {});

        app.prepareManual(address);
        // prepareManual has already entered the address through editUrl; this sends the same raw
        // text through the direct setter as well.
        app.context->connectionController().setVmServiceUrl(address);
        app.connect();

        // Text from each channel is collected with a label in front, so a failing check names the
        // place where the code came out.
        QStringList seen;
        for (const LogEntry &entry : log.history())
            seen << QStringLiteral("log: ") + entryText(entry);
        // Guards against passing on an empty log: a flow should at least write that it starts,
        // that it connects and how it ended.
        QVERIFY(seen.size() >= 3);
        for (const QString &sheet : app.openSheets())
            seen << QStringLiteral("sheet: ") + sheet;
        for (const QString &line : std::as_const(app.console))
            seen << QStringLiteral("console: ") + line;
        seen << QStringLiteral("last error: ") + app.session().lastErrorText();

        QTemporaryDir exportFolder;
        const QString exported = exportFolder.filePath(QStringLiteral("logs.txt"));
        // The export asks for its target file through a dialog, so the answer has to be queued
        // first.
        app.dialogs.enqueuePath(exported);
        await(app.context->logsScreen().exportLogsTask());
        QFile file(exported);
        QVERIFY(file.open(QIODevice::ReadOnly));
        seen << QStringLiteral("exported: ") + QString::fromUtf8(file.readAll());

        // Whatever error entry carries an address as typed, analytics gets it without the code.
        log.logMessage(QStringLiteral("Manual connection to ") + address + QStringLiteral(" failed"), LogLevel::error);
        // The event is queued some time after the log call, so the scan of the disk has to wait
        // for the count to reach one.
        QTRY_COMPARE(analytics.queuedEvents(), 1);

        // Walks through the files of the whole data folder and not just the analytics queue, so
        // settings written there are searched too.
        QDirIterator queued(app.settings.dataFolder(), QDir::Files, QDirIterator::Subdirectories);
        int queuedFiles = 0;
        while (queued.hasNext()) {
            QFile event(queued.next());
            QVERIFY(event.open(QIODevice::ReadOnly));
            ++queuedFiles;
            seen << QStringLiteral("telemetry: ") + QString::fromUtf8(event.readAll());
        }
        // Without this check, an empty folder would make the search for the code pass without
        // having looked at anything.
        QVERIFY(queuedFiles > 0);

        // filter keeps the entries that contain the code, and the message prints them in full when
        // there are some.
        const QStringList leaks = seen.filter(code);
        QVERIFY2(leaks.isEmpty(), qPrintable(leaks.join(QLatin1Char('\n'))));
        // What the user reads still names the place: the host and port.
        QVERIFY(seen.filter(QStringLiteral("127.0.0.1:%1").arg(QUrl(peer.wsUri()).port())).size() > 0
                || address.contains(QLatin1StringView("localhost")));
    }
};

// Runs with the application class that fits the linked Qt modules, as the program under test
// includes sheets and screens here. The moc include that follows is needed for the Q_OBJECT class
// defined above.
QTEST_MAIN(ConnectionControllerTest)
#include "tst_connectioncontroller.moc"
