/*
 * Tests a driver that runs the flutter command line tool to list devices, launch an app, wait for
 * its VM Service URI and stop it again. The tool is a real process, either from the demo SDK or a
 * bash script written by FakeSdk, while the driver's polling, refresh pause and grace period
 * follow a clock that the tests move by hand. A test therefore lets the event loop run until
 * output has arrived and then advances the clock. DriverFixture collects what the driver reports:
 * console lines, sheets and error log entries. Environment variables for a script must be set
 * before its process starts.
 */
#include <QAbstractItemModelTester>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "connection/FlutterToolDriver.h"
#include "connection/OutputLines.h"
#include "connection/SelectedDevice.h"
#include "connection/VmServiceSession.h"
#include "ConnectionFixtures.h"
#include "core/FlutterSdkPath.h"
#include "ui/shell/RootNavigator.h"

using namespace tevra;
using namespace tevra::testing;
using namespace std::chrono_literals;
using nlohmann::ordered_json;

namespace {

// The cause is an exception of its own inside the launch failure, so "Exception: " appears twice.
// A launch fails with this text once kPollCount intervals have passed without a URI.
const QString kTimedOut = QStringLiteral(
    "Exception: Failed to launch application: Exception: Timed out waiting for VM Service URI. Make sure the app is capable of running.");

// A Flutter SDK folder whose bin/flutter is a small shell script.
class FakeSdk {
public:
    // With executable set to false the file exists but lacks the execute bit. The driver then
    // finds the tool and fails to start it, which is a different case from a missing file.
    explicit FakeSdk(const QByteArray &script, bool executable = true)
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("bin"));
        QFile tool(toolPath());
        tool.open(QIODevice::WriteOnly);
        tool.write("#!/bin/bash\n" + script + "\n");
        // Closing flushes the buffered script to disk, so the whole text is there before a process
        // can run it.
        tool.close();
        // setPermissions replaces the whole set, so read access has to be listed too: bash must be
        // able to read the script it runs.
        QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
        if (executable)
            permissions |= QFile::ExeOwner;
        tool.setPermissions(permissions);
    }
    QString path() const { return m_dir.path(); }
    QString toolPath() const { return m_dir.filePath(QStringLiteral("bin/flutter")); }

private:
    // The folder is deleted together with this object, so a FakeSdk has to live at least until the
    // driver has started its tool.
    QTemporaryDir m_dir;
};

// Sets an environment variable for the child processes of one test.
class ScopedEnv {
public:
    // Only the pointer to the name is kept, so it must outlive this object; the tests pass string
    // literals. A child process copies the environment when it starts, so create this before the
    // launch. The destructor removes the variable and does not bring back an earlier value.
    ScopedEnv(const char *name, const QByteArray &value) : m_name(name) { qputenv(name, value); }
    ~ScopedEnv() { qunsetenv(m_name); }

private:
    const char *m_name;
};

// The driver belongs to the context and is held here by reference. This works because the base
// class is constructed before these members are initialised.
struct DriverFixture : ConnectionFixture {
    QStringList console;
    FlutterToolDriver &driver = context->flutterToolDriver();
    QTemporaryDir projectDir;

    DriverFixture()
    {
        // Lines are kept in the order the driver writes them. Tests also wait for a certain line
        // to appear here, as proof that the driver has read the tool's output up to that point.
        driver.setConsoleWriter([this](const QString &line) { console << line; });
    }

    // Waits until the path is set, so that the driver call after it works with the new one.
    void setSdk(const QString &path) { await(context->flutterSdkPath().set(path)); }

    // Gives title and message per sheet, plus an extra marker pair for a dismissible one. A single
    // dismissible sheet thus yields two pairs, so comparing with one expected pair also checks
    // that the sheet cannot be dismissed.
    QList<std::pair<QString, QString>> sheets()
    {
        QList<std::pair<QString, QString>> shown;
        for (const auto &entry : context->rootNavigator().sheets()->entries()) {
            shown.append({entry.content.properties.value(QStringLiteral("title")).toString(),
                          entry.content.properties.value(QStringLiteral("message")).toString()});
            if (entry.dismissible)
                shown.append({QStringLiteral("dismissible!"), QString()});
        }
        return shown;
    }

    // An entry without a message becomes an empty string instead of being skipped, so an
    // unexpected one still shows up in a comparison.
    QStringList errorLog()
    {
        QStringList messages;
        for (const LogEntry &entry : context->logStore().history()) {
            // General entries of level error, not the runner's TEVRA_ERROR kind.
            if (entry.kind == LogEntryKind::general && entry.level == LogLevel::error)
                messages << entry.message.value_or(QString());
        }
        return messages;
    }

    // Waits for a launch whose URI comes from a real process: the event loop
    // runs while the polling clock moves on in steps of one poll.
    QString finishLaunch(QCoro::Task<QString> task)
    {
        // These locals are filled in by the coroutine below through references, so they have to
        // stay in place until it sets done.
        std::optional<QString> uri;
        std::exception_ptr failure;
        bool done = false;
        // The lambda captures nothing and takes everything as parameters. Parameters of a
        // coroutine are kept in its frame, while captures would stay in the closure object and
        // depend on that object's lifetime.
        auto run = [](QCoro::Task<QString> inner, std::optional<QString> &out, std::exception_ptr &error, bool &finished) -> QCoro::Task<> {
            try {
                out = co_await std::move(inner);
            } catch (...) {
                // The exception is kept and thrown again at the end of finishLaunch, so that it
                // reaches the caller. The finished flag is set on both paths, otherwise a failed
                // launch would be waited for in vain.
                error = std::current_exception();
            }
            finished = true;
        };
        // QCoro tasks start at once, so the launch is already being awaited when the loop begins.
        auto wrapper = run(std::move(task), uri, failure, done);
        // The bound matches the driver's own limit: after kPollCount intervals the launch gives up
        // by itself. In each step the real wait comes first, so that output from the process can
        // be read before the clock triggers the next poll.
        for (int step = 0; !done && step < FlutterToolDriver::kPollCount; ++step) {
            QTest::qWait(50);
            clock().advance(FlutterToolDriver::kPollInterval);
        }
        // The last clock step may have made the result ready without the coroutine having resumed
        // yet, so the event loop gets more time. If it still does not finish, the function returns
        // an empty string.
        [[maybe_unused]] const bool finished = QTest::qWaitFor([&done] { return done; });
        if (failure)
            std::rethrow_exception(failure);
        return uri.value_or(QString());
    }

    // Starts a launch and runs the event loop until its process is running.
    QCoro::Task<QString> startLaunch(const QString &deviceId = QStringLiteral("demo-device"))
    {
        // This is an ordinary function that hands the unfinished task on, not a coroutine. The
        // clock is not moved here, so the caller decides when the driver polls. If the process
        // never appears there is just a warning, and the checks in the test have to catch it.
        auto task = driver.launch(projectDir.path(), deviceId);
        if (!QTest::qWaitFor([this] { return driver.hasProcess(); }, 10000))
            qWarning("the tool did not start");
        return task;
    }
};

// A file that does not exist yet reads as an empty list, so QTRY_COMPARE can keep asking while the
// tool has not written anything. Skipping empty parts drops the one after the final line break.
QStringList recorded(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

class FlutterToolDriverTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void listsTheDemoSdksDevice_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("as is") << "";
        // The trailing slash gives "//bin/flutter", which still works.
        QTest::newRow("trailing slash") << "/";
    }

    void listsTheDemoSdksDevice()
    {
        QFETCH(QString, suffix);
        DriverFixture f;
        f.setSdk(demoSdkPath() + suffix);
        const QList<DeviceInfo> devices = awaitValue(f.driver.listDevices());
        QCOMPARE(devices.size(), 1);
        QCOMPARE(devices[0].id, QStringLiteral("demo-device"));
        QCOMPARE(devices[0].name, QStringLiteral("Demo Device (demo-target)"));
        // The exact comparison shows that a listing writes its exit code to the console and
        // nothing of the JSON it read.
        QCOMPARE(f.console, QStringList{QStringLiteral("Process exit code: 0")});
        // Sheets open on a later turn of the event loop. Without this turn the check below would
        // pass even if one were about to open.
        QTest::qWait(0);
        QVERIFY(f.sheets().isEmpty());
        QVERIFY(f.logMessages().isEmpty());
    }

    // There are two kinds of problem. With a count of 0 the driver reports the problem and returns
    // an empty list; with -1 the call itself throws, and the message column is both the sheet's
    // text and the exception's text after "Exception: ". The log column is separate because its
    // wording can differ from the sheet's.
    void deviceListingRows_data()
    {
        QTest::addColumn<QByteArray>("script"); // empty: no SDK path; "-": no executable
        QTest::addColumn<int>("deviceCount");   // -1: the call fails
        QTest::addColumn<QString>("log");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");

        QTest::newRow("sdk not set") << QByteArray() << 0 << "Flutter SDK path is not set. Please configure it in the Settings."
                                     << "Flutter SDK not set"
                                     << "Please ensure you have the Flutter SDK path set in the settings before fetching devices.";
        QTest::newRow("executable missing") << QByteArray("-") << 0 << "Flutter executable not found at %1. Please ensure the SDK path is correct."
                                            << "Flutter Executable not found" << "Please ensure the SDK path is correct.";
        QTest::newRow("tool failed") << QByteArray("echo 'No devices at all' >&2; exit 1") << 0 << "Failed to get devices: No devices at all\n"
                                     << "Process Error" << "Failed to get devices: No devices at all\n";
        QTest::newRow("no array") << QByteArray("echo 'Loading devices...'") << 0 << "No JSON array found in stdout: Loading devices...\n"
                                  << "Error Fetching Devices" << "No JSON array found in stdout: Loading devices...\n";
        QTest::newRow("no devices") << QByteArray("echo '[]'") << 0 << "No devices found. Please ensure you have devices configured."
                                    << "No Devices Found" << "Please ensure you have devices configured, have the Flutter SDK path set, and try again.";
        // The array is cut out of the text around it. The second entry has no id and still counts,
        // hence two devices and no report.
        QTest::newRow("banners around the array")
            << QByteArray("echo 'A new version of Flutter is available!'\n"
                          "printf '[\\n  {\"name\": \"Pixel\", \"id\": \"emulator-5554\", \"emulator\": true},\\n  {\"name\": \"macOS\"}\\n]\\n'\n"
                          "echo 'Run flutter upgrade to update'")
            << 2 << "" << "" << "";
        // Here the brackets are found but the text between them does not parse, so the call fails,
        // unlike the "no array" row, which returns an empty list.
        QTest::newRow("malformed json") << QByteArray("echo '[{\"id\": }]'") << -1 << "Failed to get devices: the device list is not valid JSON"
                                        << "Error Fetching Devices" << "Error executing flutter devices: the device list is not valid JSON";
        QTest::newRow("element not an object") << QByteArray("echo '[\"emulator-5554\"]'") << -1
                                               << "Failed to get devices: a device entry is not a JSON object" << "Error Fetching Devices"
                                               << "Error executing flutter devices: a device entry is not a JSON object";
        QTest::newRow("id not text") << QByteArray("echo '[{\"id\": 5554}]'") << -1 << "Failed to get devices: a device's id is not text"
                                     << "Error Fetching Devices" << "Error executing flutter devices: a device's id is not text";
        // The array never closes and the output never ends, so the size limit has to end the call.
        // With exec, yes takes over the shell's process, so ending that process also ends the
        // output.
        QTest::newRow("endless output") << QByteArray("echo '['; exec yes '{\"id\": \"d\"},'") << -1
                                        << "Failed to get devices: the tool printed more than 16 MB" << "Error Fetching Devices"
                                        << "Error executing flutter devices: the tool printed more than 16 MB";
    }

    void deviceListingRows()
    {
        QFETCH(QByteArray, script);
        QFETCH(int, deviceCount);
        QFETCH(QString, log);
        QFETCH(QString, title);
        QFETCH(QString, message);
        DriverFixture f;
        // Declared outside the branches because the folder has to exist until the listing is done.
        std::optional<FakeSdk> sdk;
        if (script == "-") {
            // The project folder is empty, so a path is set but there is no bin/flutter below it.
            f.setSdk(f.projectDir.path());
            log = log.arg(f.projectDir.path() + QStringLiteral("/bin/flutter"));
        } else if (!script.isEmpty()) {
            sdk.emplace(script);
            f.setSdk(sdk->path());
        }

        QList<DeviceInfo> devices;
        // failureText gives back only the error text, so the coroutine stores the devices through
        // its reference capture. The temporary closure lives until the end of this full
        // expression, which covers the whole wait.
        const QString failure = failureText([&]() -> QCoro::Task<> { devices = co_await f.driver.listDevices(); }());
        if (deviceCount < 0) {
            QCOMPARE(failure, QStringLiteral("Exception: ") + message);
        } else {
            QCOMPARE(failure, QString());
            QCOMPARE(devices.size(), deviceCount);
        }
        // The sheet opens only after the listing has returned.
        QVERIFY(f.sheets().isEmpty());
        QTest::qWait(0);
        if (title.isEmpty()) {
            QVERIFY(f.sheets().isEmpty());
            QVERIFY(f.errorLog().isEmpty());
        } else {
            QCOMPARE(f.sheets(), (QList<std::pair<QString, QString>>{{title, message}}));
            QCOMPARE(f.errorLog(), QStringList{log});
        }
    }

    void aToolThatCannotRunIsUnexpected()
    {
        DriverFixture f;
        FakeSdk sdk("echo '[]'", /*executable*/ false);
        f.setSdk(sdk.path());
        const QString failure = failureText(f.driver.listDevices());
        // After the last colon comes the system's own reason, which can vary, so only the fixed
        // start is compared.
        QVERIFY2(failure.startsWith(QStringLiteral("Exception: Error executing flutter devices: Could not start %1: ").arg(sdk.toolPath())),
                 qPrintable(failure));
        QTest::qWait(0);
        QCOMPARE(f.sheets().size(), 1);
        QCOMPARE(f.sheets()[0].first, QStringLiteral("Error Fetching Devices"));
    }

    void theDeviceListLoadsOnceAndRefreshesAfterAPause()
    {
        DriverFixture f;
        f.setSdk(demoSdkPath());
        auto &list = f.context->deviceList();
        // Watches the model's signals and indexes through every change below, and reports a
        // violation as a failure of this test.
        QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(list.status(), DeviceList::Status::notLoaded);
        list.ensureLoaded();
        QCOMPARE(list.status(), DeviceList::Status::loading);
        QTRY_COMPARE(list.status(), DeviceList::Status::data);
        QCOMPARE(list.rowCount(), 1);
        QCOMPARE(list.data(list.index(0), DeviceList::IdRole).toString(), QStringLiteral("demo-device"));
        QCOMPARE(list.data(list.index(0), DeviceList::NameRole).toString(), QStringLiteral("Demo Device (demo-target)"));

        // Picked, then the list changes under it: the choice stays but is
        // no longer listed.
        auto &selected = f.context->selectedDevice();
        selected.selectRow(0);
        QCOMPARE(selected.idText(), QStringLiteral("demo-device"));

        FakeSdk other("echo '[{\"id\": \"emulator-5554\", \"name\": \"Pixel\"}]'");
        f.setSdk(other.path());
        // The status turns to loading at once, but the listing starts only after kRefreshDelay on
        // the test's clock. The 50 ms of real waiting below therefore change nothing until the
        // clock is advanced.
        list.requestRefresh();
        QCOMPARE(list.status(), DeviceList::Status::loading);
        QCOMPARE(list.rowCount(), 1); // the old list shows while loading
        QTest::qWait(50);
        QCOMPARE(list.status(), DeviceList::Status::loading); // still in the pause
        f.clock().advance(DeviceList::kRefreshDelay);
        QTRY_COMPARE(list.status(), DeviceList::Status::data);
        QCOMPARE(list.indexOfId(QStringLiteral("emulator-5554")), 0);
        // -1 means that the id is not in the list. The selection holds on to the id and not to row
        // 0, which now belongs to another device.
        QCOMPARE(list.indexOfId(selected.idText()), -1);
        QCOMPARE(selected.idText(), QStringLiteral("demo-device"));
    }

    void aFailedListingShowsAnEmptyListInTheErrorState()
    {
        DriverFixture f;
        // The text is valid JSON, but its element is a number where an object is expected, so the
        // listing throws and the list ends in its error state.
        FakeSdk broken("echo '[7]'");
        f.setSdk(broken.path());
        auto &list = f.context->deviceList();
        list.ensureLoaded();
        QTRY_COMPARE(list.status(), DeviceList::Status::error);
        QCOMPARE(list.rowCount(), 0);
        QCOMPARE(list.errorText(), QStringLiteral("Exception: Error executing flutter devices: a device entry is not a JSON object"));
    }

    void launchesTheDemoTargetAndConnects()
    {
        DriverFixture f;
        f.setSdk(demoSdkPath());
        const QString uri = f.finishLaunch(f.startLaunch());
        QVERIFY2(uri.startsWith(QLatin1StringView("ws://127.0.0.1:")) && uri.endsWith(QLatin1StringView("=/ws")), qPrintable(uri));

        // The appId is the one of the app.debugPort event.
        QString eventLine;
        for (const QString &line : std::as_const(f.console)) {
            if (line.contains(QLatin1StringView("app.debugPort")))
                eventLine = line.mid(QStringLiteral("FLUTTER STDOUT: ").size());
        }
        // The console's copy of the event still parses although the auth code has been taken out
        // of it. It is an array whose first element holds the params.
        const ordered_json event = ordered_json::parse(eventLine.toStdString());
        QCOMPARE(f.driver.appId(), QString::fromStdString(event[0]["params"]["appId"]));
        QVERIFY(f.console.contains(QStringLiteral("FLUTTER STDOUT: Launching lib/main.dart on Demo Device (demo-target) in debug mode...")));
        // The tool's lines name the address, but never its auth code.
        const QString authCode = QUrl(uri).path().section(QLatin1Char('/'), 1, 1);
        // A path such as /tok=/ws splits at its slashes into an empty part, "tok=" and "ws", so
        // section 1 is the code. Every string contains the empty one, so an empty code would make
        // the loop below fail with a misleading line.
        QVERIFY(!authCode.isEmpty());
        QVERIFY(eventLine.contains(QLatin1StringView("ws://127.0.0.1:")));
        for (const QString &line : std::as_const(f.console))
            QVERIFY2(!line.contains(authCode), qPrintable(line));

        auto &session = f.context->vmServiceSession();
        await(session.connect(uri));
        const ordered_json result = awaitValue(session.sendCommand(
            {{"action", "tap"}, {"subject", {{"elementType", "button"}, {"criteria", "withLabel"}, {"argument", "Log in"}}}}));
        QVERIFY(result["success"] == true);
        // The driver lets go of the process in stop(), so the pointer is taken before. A QPointer
        // turns null when its object is deleted, which is how the tests see that the process is
        // finished and cleaned up.
        QPointer<QProcess> process = f.driver.process();
        f.driver.stop();
        QTRY_VERIFY_WITH_TIMEOUT(!process, 10000);
    }

    void stopAsksTheToolToStopTheAppAndSignalsOnlyAfterTheGracePeriod_data()
    {
        QTest::addColumn<bool>("toolHangs");
        QTest::newRow("tool stops the app") << false;
        QTest::newRow("tool hangs") << true;
    }

    void stopAsksTheToolToStopTheAppAndSignalsOnlyAfterTheGracePeriod()
    {
        QFETCH(bool, toolHangs);
        QTemporaryDir logDir;
        const QString log = logDir.filePath(QStringLiteral("flutter.log"));
        ScopedEnv record("DEMO_FLUTTER_LOG", log.toUtf8());
        ScopedEnv hang("DEMO_FLUTTER_HANG", toolHangs ? "1" : "0");
        DriverFixture f;
        f.setSdk(demoSdkPath());
        f.finishLaunch(f.startLaunch());
        // The id has to be copied before stop(), which clears it at once along with the process,
        // as the two checks after it show.
        const QString appId = *f.driver.appId();
        QPointer<QProcess> process = f.driver.process();

        f.driver.stop();
        QVERIFY(!f.driver.hasProcess());
        QVERIFY(!f.driver.appId());
        // The order matters: first the request to stop the app by its id, then the q that quits
        // the tool.
        const QStringList writes{QStringLiteral("stdin [{\"id\":1,\"method\":\"app.stop\",\"params\":{\"appId\":\"%1\"}}]").arg(appId),
                                 QStringLiteral("stdin q")};
        QTRY_COMPARE(recorded(log), writes);
        if (!toolHangs) {
            // The tool stops the app and exits by itself: no signal needed.
            QTRY_VERIFY_WITH_TIMEOUT(!process, 10000);
            // Even when the grace period runs out afterwards, the log must stay as it was, since
            // the tool has already gone.
            f.clock().advance(FlutterToolDriver::kStopGracePeriod);
            QCOMPARE(recorded(log), writes);
            return;
        }
        // Gives the tool real time in which it could exit. It must still be running here, or the
        // signal below would not be tested.
        QTest::qWait(200);
        QVERIFY(process && process->state() == QProcess::Running);
        // Stops one millisecond short of the limit. The real wait after it leaves time for a
        // signal sent too early to reach the log; the next 1 ms then completes the period exactly.
        f.clock().advance(FlutterToolDriver::kStopGracePeriod - 1ms);
        QTest::qWait(100);
        QCOMPARE(recorded(log), writes);
        f.clock().advance(1ms);
        QTRY_COMPARE(recorded(log), writes + QStringList{QStringLiteral("signal SIGTERM")});
        QTRY_VERIFY_WITH_TIMEOUT(!process, 10000);
    }

    void stopWithoutAnAppIdOnlyQuitsAndStopWithoutAProcessDoesNothing()
    {
        QTemporaryDir logDir;
        const QString log = logDir.filePath(QStringLiteral("stdin.log"));
        ScopedEnv record("FAKE_LOG", log.toUtf8());
        // The script logs each line it reads and carries on, so q alone does not end it. On
        // SIGTERM it logs TERM and exits with 143, the shell's usual 128 plus signal number 15.
        FakeSdk sdk("trap 'echo TERM >> \"$FAKE_LOG\"; exit 143' TERM\n"
                    "while IFS= read -r line; do echo \"stdin $line\" >> \"$FAKE_LOG\"; done");
        DriverFixture f;
        f.driver.stop(); // nothing to stop
        f.setSdk(sdk.path());
        auto launch = f.startLaunch();
        // A single jump covers all polls. The script prints no event, so the launch times out and
        // no app id is ever known, which is why stop() below sends just the q.
        f.clock().advance(FlutterToolDriver::kPollInterval * FlutterToolDriver::kPollCount);
        QCOMPARE(failureText(std::move(launch)), kTimedOut);
        // A failed launch leaves the process running and tracked.
        QVERIFY(f.driver.hasProcess());
        QPointer<QProcess> process = f.driver.process();

        f.driver.stop();
        QTRY_COMPARE(recorded(log), QStringList{QStringLiteral("stdin q")});
        f.clock().advance(FlutterToolDriver::kStopGracePeriod);
        QTRY_COMPARE(recorded(log), (QStringList{QStringLiteral("stdin q"), QStringLiteral("TERM")}));
        QTRY_VERIFY(!process);
    }

    void aNewLaunchStopsTheProcessOfTheLastOne()
    {
        DriverFixture f;
        f.setSdk(demoSdkPath());
        const QString first = f.finishLaunch(f.startLaunch());
        QPointer<QProcess> firstProcess = f.driver.process();
        const QString second = f.finishLaunch(f.driver.launch(f.projectDir.path(), QStringLiteral("demo-device")));
        // Different addresses show that the second launch waited for its own event and did not
        // return the URI left from the first.
        QVERIFY(first != second);
        // The test has not called stop() yet, so the end of the first process comes from the new
        // launch alone.
        QTRY_VERIFY_WITH_TIMEOUT(!firstProcess, 10000);
        QVERIFY(f.driver.process()->state() == QProcess::Running);
        QPointer<QProcess> secondProcess = f.driver.process();
        f.driver.stop();
        QTRY_VERIFY_WITH_TIMEOUT(!secondProcess, 10000);
    }

    void eventLinesAreReadAsTheToolWritesThem_data()
    {
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<QString>("uri");
        QTest::addColumn<QString>("appId");
        QTest::addColumn<QStringList>("parseErrors");
        const QByteArray event = R"([{"event":"app.debugPort","params":{"appId":"A1","port":1,"wsUri":"ws://127.0.0.1:1/tok=/ws"}}])";
        QTest::newRow("indented line") << "  " + event + "\n" << "ws://127.0.0.1:1/tok=/ws" << "A1" << QStringList{};
        // A lone carriage return also ends a line, so the trace text stands by itself. It starts
        // with a bracket, is tried as JSON and gives the one error; "Launching..." does not and is
        // passed over silently.
        QTest::newRow("crlf and cr endings") << "Launching...\r\n[   +1 ms] trace\r" + event + "\r\n"
                                             << "ws://127.0.0.1:1/tok=/ws" << "A1" << QStringList{QStringLiteral("JSON parse error: the line is not valid JSON text")};
        // Elements are handled in turn: the first has already set the URI and app id when the 7 is
        // reported.
        QTest::newRow("second element not an object")
            << QByteArray(R"([{"event":"app.debugPort","params":{"appId":"A2","wsUri":"ws://h:2/ws"}},7])"
                          "\n")
            << "ws://h:2/ws" << "A2" << QStringList{QStringLiteral("JSON parse error: an event is not a JSON object")};
        // The second event replaces the URI but carries no appId, so A1 from the first one stays.
        QTest::newRow("later uri wins") << event + "\n" + R"([{"event":"app.debugPort","params":{"wsUri":"ws://h:3/ws"}}])" + "\n"
                                        << "ws://h:3/ws" << "A1" << QStringList{};
        QTest::newRow("other events ignored")
            << QByteArray(R"([{"event":"app.start","params":{"appId":"S"}}])"
                          "\n")
                   + event + "\n"
            << "ws://127.0.0.1:1/tok=/ws" << "A1" << QStringList{};
        QTest::newRow("wsUri not text") << QByteArray(R"([{"event":"app.debugPort","params":{"wsUri":5}}])"
                                                      "\n")
                                               + event + "\n"
                                        << "ws://127.0.0.1:1/tok=/ws" << "A1" << QStringList{QStringLiteral("JSON parse error: app.debugPort's wsUri is not text")};
        // Cut at the limit, the line is no longer the empty array it was;
        // the rest of it is dropped, not read as a line of its own.
        QTest::newRow("overlong line")
            << "[" + QByteArray(OutputLines::kMaxLineLength + 100, ' ') + "]\n" + event + "\n"
            << "ws://127.0.0.1:1/tok=/ws" << "A1" << QStringList{QStringLiteral("JSON parse error: the line is not valid JSON text")};
    }

    void eventLinesAreReadAsTheToolWritesThem()
    {
        QFETCH(QByteArray, output);
        QFETCH(QString, uri);
        QFETCH(QString, appId);
        QFETCH(QStringList, parseErrors);
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("out")));
        file.open(QIODevice::WriteOnly);
        file.write(output);
        file.close();
        ScopedEnv out("FAKE_OUTPUT", file.fileName().toUtf8());
        // "ready" is printed after the events on the same stream, so seeing it means that they
        // have been read. The final cat keeps the process alive, reading its input, until it is
        // stopped.
        FakeSdk sdk("cat \"$FAKE_OUTPUT\"; echo 'run warning' >&2; echo ready; exec cat > /dev/null");
        DriverFixture f;
        f.setSdk(sdk.path());
        auto launch = f.startLaunch();
        QTRY_VERIFY(f.console.contains(QStringLiteral("FLUTTER STDERR: run warning")));
        QTRY_VERIFY(f.console.contains(QStringLiteral("FLUTTER STDOUT: ready")));
        // All events are in by now, so one poll is enough. Advancing earlier could let the launch
        // return before a later line had been read.
        f.clock().advance(FlutterToolDriver::kPollInterval);
        QCOMPARE(awaitValue(std::move(launch)), uri);
        QCOMPARE(f.driver.appId(), appId);
        QStringList errors;
        for (const QString &line : std::as_const(f.console)) {
            if (line.startsWith(QLatin1StringView("JSON parse error: ")))
                errors << line;
        }
        QCOMPARE(errors, parseErrors);
        f.driver.stop();
    }

    void aUriThatArrivesInTheLastWaitIsReturned()
    {
        // The tool prints the event only when told to.
        FakeSdk sdk("read -r go; echo '[{\"event\":\"app.debugPort\",\"params\":{\"wsUri\":\"ws://late:1/ws\"}}]'; exec cat > /dev/null");
        DriverFixture f;
        f.setSdk(sdk.path());
        auto launch = f.startLaunch();
        // Uses up every interval but the last without a URI. The event is then requested, and the
        // clock must not move until the console shows it, or the final poll would find nothing and
        // the launch would time out.
        f.clock().advance(FlutterToolDriver::kPollInterval * (FlutterToolDriver::kPollCount - 1));
        f.driver.process()->write("go\n");
        QTRY_VERIFY(f.console.contains(QStringLiteral("FLUTTER STDOUT: [{\"event\":\"app.debugPort\",\"params\":{\"wsUri\":\"ws://late:1/ws\"}}]")));
        f.clock().advance(FlutterToolDriver::kPollInterval);
        QCOMPARE(awaitValue(std::move(launch)), QStringLiteral("ws://late:1/ws"));
        f.driver.stop();
    }

    void textThatIsNotUtf8BreaksTheStream()
    {
        // The doubled backslashes leave the escapes for bash's printf, which writes the raw bytes
        // FF and FE; neither can occur in UTF-8. The event after them is valid, so the timeout
        // below proves that it was ignored.
        FakeSdk sdk("printf 'ok\\n\\xff\\xfe\\n[{\"event\":\"app.debugPort\",\"params\":{\"wsUri\":\"ws://h:1/ws\"}}]\\n'; exec cat > /dev/null");
        DriverFixture f;
        f.setSdk(sdk.path());
        auto launch = f.startLaunch();
        QTRY_VERIFY(f.console.contains(
            QStringLiteral("FLUTTER STDOUT: the tool wrote text that is not UTF-8; the rest of the stream is ignored")));
        f.clock().advance(FlutterToolDriver::kPollInterval * FlutterToolDriver::kPollCount);
        QCOMPARE(failureText(std::move(launch)), kTimedOut);
        f.driver.stop();
    }

    void launchFailuresNameTheCause_data()
    {
        QTest::addColumn<bool>("sdkSet");
        QTest::addColumn<QString>("expected");
        QTest::newRow("sdk not set") << false
                                     << "Exception: Failed to launch application: Exception: Flutter SDK path is not set. Please configure it in the Settings.";
        QTest::newRow("executable missing")
            << true << "Exception: Failed to launch application: Exception: Flutter executable not found at %1/bin/flutter. Please ensure the SDK path is correct.";
    }

    void launchFailuresNameTheCause()
    {
        QFETCH(bool, sdkSet);
        QFETCH(QString, expected);
        DriverFixture f;
        if (sdkSet) {
            f.setSdk(f.projectDir.path());
            expected = expected.arg(f.projectDir.path());
        }
        // The clock is not moved, so the failure has to come before any polling, and no process
        // may be left behind.
        QCOMPARE(failureText(f.driver.launch(f.projectDir.path(), QStringLiteral("demo-device"))), expected);
        QVERIFY(!f.driver.hasProcess());
    }

    void theToolGetsExactlyItsArgumentsInTheProjectFolder()
    {
        // Writes the working folder first and then one argument per line, so an argument that had
        // been split would show as extra lines.
        FakeSdk sdk("pwd > \"$FAKE_ARGS\"; printf '%s\\n' \"$@\" >> \"$FAKE_ARGS\"; exec cat > /dev/null");
        QTemporaryDir dir;
        const QString argsFile = dir.filePath(QStringLiteral("args"));
        ScopedEnv args("FAKE_ARGS", argsFile.toUtf8());
        DriverFixture f;
        f.setSdk(sdk.path());
        // A device id that a shell would have split or expanded.
        auto launch = f.startLaunch(QStringLiteral("my device; $(rm -rf x)"));
        QTRY_COMPARE(recorded(argsFile), (QStringList{f.projectDir.path(), QStringLiteral("run"), QStringLiteral("--machine"),
                                                      QStringLiteral("-d"), QStringLiteral("my device; $(rm -rf x)")}));
        // The script never prints an event, so the launch is run to its timeout to let the task
        // finish before the fixture goes away.
        f.clock().advance(FlutterToolDriver::kPollInterval * FlutterToolDriver::kPollCount);
        QCOMPARE(failureText(std::move(launch)), kTimedOut);
        f.driver.stop();
    }
};

// The processes and the waits need an event loop, which a QCoreApplication provides without a
// display.
QTEST_GUILESS_MAIN(FlutterToolDriverTest)
#include "tst_driver.moc"
