/*
 * Drives the settings page in a real window through clicks, key presses and accessible names, then
 * compares what the page shows with the state of the program behind it. A window helper builds the
 * program, opens the page and waits for the first device listing, so a test must call its show()
 * before it looks anything up. Two kinds of time are in play: timers and animations follow a
 * virtual clock that the tests move forward, while processes and events need the real event loop.
 * Devices come either from the demo SDK or from a small fake SDK whose list a test can rewrite
 * between refreshes.
 */
#include <QFile>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include "app/Startup.h"
#include "connection/ConnectionController.h"
#include "connection/ConnectionFixtures.h"
#include "connection/ConnectivityStatus.h"
#include "connection/DeviceList.h"
#include "connection/SelectedDevice.h"
#include "connection/FlutterToolDriver.h"
#include "app/Program.h"
#include "core/FlutterSdkPath.h"
#include "core/LoggingEnabled.h"
#include "core/QueuedFileDialogs.h"
#include "core/SettingsStore.h"
#include "core/TelemetryEnabled.h"
#include "support/AppWindow.h"
#include "telemetry/AnalyticsClient.h"
#include "telemetry/CrashReporter.h"
#include "ui/controls/Appearance.h"
#include "ui/shell/RootNavigator.h"

using namespace std::chrono_literals;

using namespace tevra;
using namespace tevra::testing;

namespace {

// Serves both as the accessible name of the list entry and as the text expected in the selector,
// so the two have to match exactly.
const QString kDemoDeviceName = QStringLiteral("Demo Device (demo-target)");

// Accessible names looked up while connected and again after disconnecting. The refresh button is
// listed under its idle caption, since its name changes while a refresh runs.
const QStringList kLockedWhileConnected{"Manual", "Auto", "Dart VM Service URL", "Flutter SDK Path",
                                        "Browse", "Available Simulators", "Refresh Simulators"};

// A Flutter SDK whose tool lists the devices written into devices.json.
class ListingSdk {
public:
    // Builds a folder with an executable bin/flutter, a script that ignores its arguments and
    // prints devices.json from the folder above its own. An empty list is written at once, so the
    // file exists before the tool first runs.
    ListingSdk()
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("bin"));
        QFile tool(m_dir.filePath(QStringLiteral("bin/flutter")));
        tool.open(QIODevice::WriteOnly);
        tool.write("#!/bin/bash\ncat \"$(dirname \"$0\")/../devices.json\"\n");
        tool.close();
        // The tool is started as a program of its own, which fails without the execute permission.
        tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        setDevices({});
    }
    QString path() const { return m_dir.path(); }

    // Replaces the whole list; a listing already shown stays as it is until the tool runs again.
    // The pairs are id first, then name: {"phone-a", "Phone A"} becomes [{"name":"Phone
    // A","id":"phone-a","isSupported":true}].
    void setDevices(const QList<std::pair<QString, QString>> &devices)
    {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const auto &[id, name] : devices)
            list.push_back({{"name", name.toStdString()}, {"id", id.toStdString()}, {"isSupported", true}});
        // Opening for writing alone truncates the file, so a shorter list leaves no tail of the
        // longer one behind to spoil the JSON.
        QFile file(m_dir.filePath(QStringLiteral("devices.json")));
        file.open(QIODevice::WriteOnly);
        file.write(QByteArray::fromStdString(list.dump()));
    }

private:
    QTemporaryDir m_dir;
};

// The real window on virtual time showing the settings page, with the file
// dialogs answered from a queue and the consent prompt already declined.
struct SettingsWindow : AppWindow {
    explicit SettingsWindow(const QString &sdkPath, std::optional<bool> dark = std::nullopt)
        : AppWindow(Setup{.configure =
                              [](ProgramOptions &chosen) {
                                  // The release feed points at the local machine, so a request for
                                  // it does not leave the computer.
                                  chosen.startup = StartupOptions{
                                      ServiceOptions{},
                                      QUrl(QStringLiteral("http://127.0.0.1:9/tevratests_releases/appcast.xml"))};
                              },
                          .dark = dark,
                          .prepare =
                              [sdkPath](Program &built) {
                                  // Waits until the path is stored, so the page and the first
                                  // device listing start with this SDK. The lambda holds its own
                                  // copy of the path.
                                  await(built.flutterSdkPath().set(sdkPath));
                                  // The three console writers are replaced by empty ones to keep
                                  // program output out of the test log.
                                  built.logStore().setConsoleWriter([](std::string_view) {});
                                  built.flutterToolDriver().setConsoleWriter([](const QString &) {});
                                  built.connectionController().setConsoleWriter([](const QString &) {});
                              }}),
          dialogs(static_cast<QueuedFileDialogs *>(&context->fileDialogs()))
    {
    }

    // Brings the page up in a fixed order: window, startup, navigation, page, device list. It
    // returns false at the first step that fails, and a page that does not appear also prints the
    // QML warnings, which usually name the cause.
    bool show()
    {
        if (!AppWindow::show() || !startApp())
            return false;
        navigator().go(QStringLiteral("/settings"));
        const bool shown = QTest::qWaitFor([this] { return driver().findByObjectName(QStringLiteral("settingsPage")); });
        if (!shown) {
            qWarning("%s", qPrintable(runtime->qmlWarnings().join(QLatin1Char('\n'))));
            return false;
        }
        // The listing comes from an external process that runs in real time, hence the longer
        // limit of ten seconds. Without this wait a test could click into a list that is still
        // loading.
        return QTest::qWaitFor([this] { return context->deviceList().status() == DeviceList::Status::data; }, 10000);
    }

    QQuickItem *item(const QString &name) { return driver().findByAccessibleName(name); }
    QQuickItem *byObjectName(const QString &name) { return driver().findByObjectName(name); }
    // The item has to exist, since the lookup result is used without a null check.
    QVariant property(const QString &itemName, const char *name) { return item(itemName)->property(name); }
    // False for a missing item as well as for a disabled one. A negated check therefore does not
    // prove that the item is on the page.
    bool enabled(const QString &name) { return item(name) && item(name)->isEnabled(); }
    ConnectivityStatus status() { return context->currentConnectivity().value(); }

    QString buttonText() { return byObjectName(QStringLiteral("connectionButton"))->property("text").toString(); }
    QString urlText() { return byObjectName(QStringLiteral("vmServiceUrlField"))->property("text").toString(); }
    // The hint is read apart from the text because the page changes it with the connection type
    // while the text is empty in both.
    QString urlHint() { return byObjectName(QStringLiteral("vmServiceUrlField"))->property("placeholderText").toString(); }
    QString selectorText() { return byObjectName(QStringLiteral("simulatorSelector"))->property("displayText").toString(); }

    // The event loop runs and the clock jumps from timer to timer until
    // `done` holds.
    bool runUntil(const std::function<bool()> &done)
    {
        // At 10 ms a turn, 2000 turns give up after at least 20 seconds of real time. The limit
        // keeps a condition that does not come true from hanging the test.
        for (int turn = 0; turn < 2000; ++turn) {
            if (done())
                return true;
            // Real time has to pass here so that processes and sockets can deliver their events;
            // moving the virtual clock does not do that.
            QTest::qWait(10);
            // The condition is asked again before the jump, so that no further timer, such as a
            // timeout, fires once the goal has been reached. With no timer pending there is
            // nothing to jump to.
            if (!done() && clock().pendingTimers() > 0)
                clock().advance(clock().nextDueIn());
        }
        return done();
    }

    bool typeUrl(const QString &text)
    {
        QQuickItem *field = byObjectName(QStringLiteral("vmServiceUrlField"));
        driver().clickItem(field);
        // The key presses go to the window, which hands them to the item with focus. Typing before
        // the field has focus would lose the first characters.
        if (!QTest::qWaitFor([field] { return field->hasActiveFocus(); }))
            return false;
        // Text is added to what the field already holds, and it has to be Latin-1, because other
        // characters turn into a null character.
        for (const QChar c : text)
            QTest::keyClick(runtime->window(), c.toLatin1());
        return true;
    }

    bool chooseDevice(const QString &name)
    {
        if (!driver().click(QStringLiteral("Available Simulators")))
            return false;
        // The lookup can also match the closed selector, or an entry that has no size yet. Both
        // are refused, so that the click lands on a laid out entry of the open list.
        QQuickItem *entry = nullptr;
        if (!QTest::qWaitFor([&] {
                entry = item(name);
                return entry && entry != byObjectName(QStringLiteral("simulatorSelector")) && entry->height() > 0;
            }))
            return false;
        play(300ms); // the list's entrance
        // Looked up afresh, so the click does not depend on a pointer taken before the animation
        // ran.
        driver().clickItem(item(name));
        // Success is judged by the program's selection and not by the click, so a click that hit
        // nothing gives false.
        return context->selectedDevice().nameText() == name;
    }

    // Success alone is not enough: a sheet that is still open would cover the page and catch the
    // clicks that follow.
    bool connected() { return status() == ConnectivityStatus::success && navigator().openSheetCount() == 0; }

    // Borrowed from the program, which must outlive its use. The cast in the constructor is
    // unchecked and relies on the program having been built with queued dialogs.
    QueuedFileDialogs *dialogs;
};

} // namespace

class SettingsPageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { configureApplication(*QCoreApplication::instance()); }

    void freshStartWaitsForAUrlAndADevice()
    {
        TemporarySettings settings;
        SettingsWindow app(demoSdkPath());
        QVERIFY(app.show());

        // The sections, top to bottom.
        const QStringList headings{"Connection Type", "Dart VM Service URL", "Flutter SDK Path",
                                   "Test Operations", "Privacy & Performance", "Application Settings"};
        // Scene coordinates make items with different parents comparable. Each heading must lie
        // strictly below the one before it, starting from the page title.
        qreal lastY = app.byObjectName(QStringLiteral("settingsHeading"))->mapToScene({0, 0}).y();
        for (const QString &heading : headings) {
            // A name such as "Flutter SDK Path" belongs to a field as well as to a heading, so the
            // role decides. With no match, value(0) yields a null pointer and the check below
            // reports the heading.
            QQuickItem *found = app.driver().findAll([&](QQuickItem *item) {
                return QuickDriver::accessibleName(item) == heading
                    && QAccessible::queryAccessibleInterface(item)->role() == QAccessible::Heading;
            }).value(0);
            QVERIFY2(found, qPrintable(heading));
            const qreal y = found->mapToScene({0, 0}).y();
            QVERIFY2(y > lastY, qPrintable(heading));
            lastY = y;
        }

        QVERIFY(app.property("Manual", "checked").toBool());
        QVERIFY(!app.property("Auto", "checked").toBool());
        QVERIFY(app.enabled("Manual") && app.enabled("Auto"));
        QVERIFY(app.enabled("Dart VM Service URL"));
        QCOMPARE(app.urlText(), QString());
        QCOMPARE(app.urlHint(), QStringLiteral("Enter the Dart VM Service URL"));
        QCOMPARE(app.buttonText(), QStringLiteral("Manual Connect"));
        // The caption is also the accessible name, so the button is looked up under the text it
        // shows in the current mode.
        QVERIFY(!app.enabled("Manual Connect"));
        QCOMPARE(app.property("Flutter SDK Path", "text").toString(), demoSdkPath());
        QVERIFY(app.property("Flutter SDK Path", "readOnly").toBool());
        QCOMPARE(app.property("Flutter SDK Path", "placeholderText").toString(),
                 QStringLiteral("Select the Flutter SDK Root Directory"));
        QVERIFY(app.enabled("Browse"));
        QCOMPARE(app.selectorText(), QStringLiteral("-- Select Simulator--"));
        QVERIFY(app.enabled("Refresh Simulators"));
        QVERIFY(app.item("Max. Number of Test Cases: 10"));
        QVERIFY(app.item("Max. Number of Test Steps within a Test Case: 20"));
        QVERIFY(app.driver().screenshot(QStringLiteral("settings-fresh")));

        // A URL alone is not enough; only spaces count as a URL.
        QVERIFY(app.typeUrl(QStringLiteral("  ")));
        QCOMPARE(app.urlText(), QStringLiteral("  "));
        // The two spaces already satisfy the controller's own condition, so the button is disabled
        // here for lack of a device.
        QVERIFY(app.context->connectionController().connectReady());
        QVERIFY(!app.enabled("Manual Connect"));
        QVERIFY(app.chooseDevice(kDemoDeviceName));
        QCOMPARE(app.selectorText(), kDemoDeviceName);
        QVERIFY(app.enabled("Manual Connect"));

        // Auto empties and locks the field and is ready with the device.
        QVERIFY(app.driver().click(QStringLiteral("Auto")));
        QCOMPARE(app.urlText(), QString());
        QCOMPARE(app.urlHint(), QStringLiteral("Select a simulator"));
        QVERIFY(!app.enabled("Dart VM Service URL"));
        QVERIFY(app.property("Auto", "checked").toBool());
        QVERIFY(!app.property("Manual", "checked").toBool());
        QCOMPARE(app.buttonText(), QStringLiteral("Auto Connect"));
        QVERIFY(app.enabled("Auto Connect"));

        // Back to manual: empty again, and waiting for a URL.
        QVERIFY(app.driver().click(QStringLiteral("Manual")));
        QVERIFY(app.enabled("Dart VM Service URL"));
        // The device is still selected, so the empty URL by itself holds the button back.
        QVERIFY(!app.enabled("Manual Connect"));
        QVERIFY2(app.runtime->qmlWarnings().isEmpty(), qPrintable(app.runtime->qmlWarnings().join('\n')));
    }

    void whileConnectedEverythingButDisconnectIsLocked_data()
    {
        QTest::addColumn<bool>("automatic");
        QTest::addColumn<bool>("dark");
        // Mode and theme change together, so two rows cover both values of each without running
        // all four combinations.
        QTest::newRow("manual") << false << false;
        QTest::newRow("auto, dark") << true << true;
    }

    void whileConnectedEverythingButDisconnectIsLocked()
    {
        QFETCH(bool, automatic);
        QFETCH(bool, dark);
        TemporarySettings settings;
        SettingsWindow app(demoSdkPath(), dark);
        QVERIFY(app.show());
        QTemporaryDir projectDir;
        // Declared outside the branch because the manual connection needs its target until the
        // test ends. It stays null in automatic mode, where the tool starts the app.
        std::unique_ptr<DemoTarget> target;

        QVERIFY(app.chooseDevice(kDemoDeviceName));
        if (automatic) {
            QVERIFY(app.driver().click(QStringLiteral("Auto")));
            // The answer has to be queued before the click, since the click is what asks for the
            // project folder.
            app.dialogs->enqueuePath(projectDir.path());
            QVERIFY(app.driver().click(QStringLiteral("Auto Connect")));
        } else {
            target = std::make_unique<DemoTarget>();
            QVERIFY(app.typeUrl(target->httpUri()));
            QVERIFY(app.driver().click(QStringLiteral("Manual Connect")));
        }
        // Connecting mixes real process and socket events with virtual timers, so neither a plain
        // wait nor a clock jump would get there alone.
        QVERIFY(app.runUntil([&] { return app.connected(); }));
        app.play(300ms); // the sheet's exit

        const QString disconnect = automatic ? QStringLiteral("Disconnect & Stop App") : QStringLiteral("Disconnect");
        QCOMPARE(app.buttonText(), disconnect);
        QVERIFY(app.enabled(disconnect));
        for (const QString &name : kLockedWhileConnected)
            QVERIFY2(!app.enabled(name), qPrintable(name));
        // The dimming sits on the item around the button, not on the button itself.
        QCOMPARE(app.item(QStringLiteral("Manual"))->parentItem()->opacity(), 0.35);
        // In automatic mode the port differs from run to run, so the start of the URL is compared;
        // in manual mode the typed text must be unchanged.
        if (automatic)
            QVERIFY(app.urlText().startsWith(QLatin1StringView("ws://127.0.0.1:")));
        else
            QCOMPARE(app.urlText(), target->httpUri());
        QVERIFY(app.item(QStringLiteral("Connected")));
        QVERIFY(app.driver().screenshot(automatic ? QStringLiteral("settings-connected-auto-dark")
                                                  : QStringLiteral("settings-connected-manual")));

        QVERIFY(app.driver().click(disconnect));
        QCOMPARE(app.status(), ConnectivityStatus::none);
        QCOMPARE(app.urlText(), QString());
        QCOMPARE(app.buttonText(), automatic ? QStringLiteral("Auto Connect") : QStringLiteral("Manual Connect"));
        // The cleared field did not count as an edit: still ready.
        QVERIFY(app.enabled(app.buttonText()));
        // In automatic mode the URL field is locked even when disconnected, so it is left out
        // there.
        for (const QString &name : kLockedWhileConnected) {
            if (name != QLatin1StringView("Dart VM Service URL") || !automatic)
                QVERIFY2(app.enabled(name), qPrintable(name));
        }
        if (automatic) {
            // The driver may delete the process while the test waits. The guarded pointer then
            // turns null, which counts as stopped just like a process that has ended. Waiting here
            // keeps the tool from outliving the project folder.
            QPointer<QProcess> tool = app.context->flutterToolDriver().process();
            QTRY_VERIFY_WITH_TIMEOUT(!tool || tool->state() == QProcess::NotRunning, 10000);
        }
        QVERIFY2(app.runtime->qmlWarnings().isEmpty(), qPrintable(app.runtime->qmlWarnings().join('\n')));
    }

    void aRefreshedListWithoutTheSelectedDeviceShowsNoSelection()
    {
        TemporarySettings settings;
        ListingSdk sdk;
        SettingsWindow app(sdk.path());
        QVERIFY(app.show());
        QCOMPARE(app.context->deviceList().rowCount(), 0);
        // An empty listing opens a sheet by itself. It has to be dismissed before the page below
        // can be clicked.
        QTRY_COMPARE(app.navigator().openSheetCount(), 1);
        QCOMPARE(app.navigator().sheets()->entries().constFirst().content.properties.value("title").toString(),
                 QStringLiteral("No Devices Found"));
        app.play(450ms); // the sheet's entrance
        QVERIFY(app.driver().click(QStringLiteral("Dismiss")));
        QTRY_COMPARE(app.navigator().openSheetCount(), 0);
        app.play(300ms);

        // Loading an empty list: a spinner in place of the selector.
        sdk.setDevices({{"phone-a", "Phone A"}, {"phone-b", "Phone B"}});
        QVERIFY(app.driver().click(QStringLiteral("Refresh Simulators")));
        // Checked straight after the click, before the loop below lets the listing finish. The
        // refresh button is found under its busy caption, which proves the caption as well.
        QVERIFY(app.item(QStringLiteral("Loading Simulators...")));
        QVERIFY(!app.byObjectName(QStringLiteral("simulatorSelector")));
        QVERIFY(app.item(QStringLiteral("Refreshing...")));
        QVERIFY(!app.enabled("Refreshing..."));
        // The row count alone could be met before loading ends, and the selector would then still
        // be missing or locked.
        QVERIFY(app.runUntil([&] { return app.context->deviceList().rowCount() == 2 && !app.context->deviceList().isLoading(); }));
        QVERIFY(!app.item(QStringLiteral("Loading Simulators...")));
        QVERIFY(app.chooseDevice(QStringLiteral("Phone B")));
        QCOMPARE(app.selectorText(), QStringLiteral("Phone B"));

        // Loading with devices: the selector stays, locked.
        sdk.setDevices({{"phone-a", "Phone A"}});
        QVERIFY(app.driver().click(QStringLiteral("Refresh Simulators")));
        QVERIFY(!app.enabled("Available Simulators"));
        QVERIFY(!app.item(QStringLiteral("Loading Simulators...")));
        QVERIFY(app.runUntil([&] { return app.context->deviceList().rowCount() == 1 && !app.context->deviceList().isLoading(); }));

        // Phone B is gone from the list, so the selector falls back to its placeholder, yet the
        // program keeps the id "phone-b". That kept id is why a typed URL is enough to enable the
        // button below.
        QCOMPARE(app.selectorText(), QStringLiteral("-- Select Simulator--"));
        QCOMPARE(app.context->selectedDevice().idText(), QStringLiteral("phone-b"));
        QVERIFY(app.typeUrl(QStringLiteral("ws://127.0.0.1:1/ws")));
        QVERIFY(app.enabled("Manual Connect"));
        QVERIFY(app.driver().screenshot(QStringLiteral("settings-device-gone")));
    }

    void theTelemetrySwitchMovesOnceStoredAndSwitched()
    {
        TemporarySettings settings;
        SettingsWindow app(demoSdkPath());
        QVERIFY(app.show());
        const QString name = QStringLiteral(
            "Share anonymous usage data & crash reports. This helps us identify bugs and prioritize features.");
        // Tall enough to show the whole page without scrolling.
        app.runtime->window()->resize(1200, 1100);
        app.play(100ms);
        QQuickItem *toggle = app.byObjectName(QStringLiteral("telemetrySwitch"));
        QVERIFY(toggle);
        QVERIFY(!toggle->property("checked").toBool());

        // What the store and the collections held when the switch moved.
        // Each change as "switch stored crash analytics", 1 for on.
        QStringList seen;
        // The switch follows the holder, which changes only once the value
        // is stored and both collections are switched.
        QObject::connect(&app.context->telemetryEnabled(), &TelemetryEnabled::valueChanged, toggle, [&] {
            const auto bit = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
            // The first digit shows that the switch had already moved when this handler ran; the
            // others show what was in place by then. A missing stored value counts as 0.
            seen << QStringList{bit(toggle->property("checked").toBool()),
                                bit(app.context->settingsStore()
                                        .getBool(QString::fromLatin1(prefkeys::kTelemetryEnabled))
                                        .value_or(false)),
                                bit(app.context->crashReporter().isCollectionEnabled()),
                                bit(app.context->analyticsClient().isCollectionEnabled())}
                        .join(QLatin1Char(' '));
        });

        app.driver().clickItem(toggle);
        // The click may or may not have completed the change by now. Either way the switch must
        // not show on while the holder is still off.
        QVERIFY(!toggle->property("checked").toBool() || app.context->telemetryEnabled().value());
        QTRY_VERIFY(app.context->telemetryEnabled().value());
        QVERIFY(toggle->property("checked").toBool());
        QCOMPARE(app.context->settingsStore().getBool(QString::fromLatin1(prefkeys::kTelemetryEnabled)), true);
        QVERIFY(app.context->crashReporter().isCollectionEnabled());
        QVERIFY(app.context->analyticsClient().isCollectionEnabled());
        // One entry means a single change: the click did not make the value flicker.
        QCOMPARE(seen, QStringList{"1 1 1 1"});
        app.play(200ms); // the switch's slide
        QVERIFY(app.driver().screenshot(QStringLiteral("settings-telemetry-on")));

        // The explanation is part of the switch.
        QVERIFY(app.driver().click(name));
        QTRY_VERIFY(!app.context->telemetryEnabled().value());
        QVERIFY(!toggle->property("checked").toBool());
        // Compared with false itself, because a missing value is nullopt and the "0" recorded
        // above could not tell the two apart.
        QCOMPARE(app.context->settingsStore().getBool(QString::fromLatin1(prefkeys::kTelemetryEnabled)), false);
        QVERIFY(!app.context->crashReporter().isCollectionEnabled());
        QCOMPARE(seen, (QStringList{"1 1 1 1", "0 0 0 0"}));

        const QString logging = QStringLiteral(
            "Enable test logging. This will show test cases, steps, and results in the Logs tab.");
        QVERIFY(app.driver().click(logging));
        // No waiting here, unlike telemetry: the logging holder changes as soon as the click is
        // handled.
        QVERIFY(app.context->loggingEnabled().value());
        QVERIFY(app.byObjectName(QStringLiteral("loggingSwitch"))->property("checked").toBool());
    }

    void browseSetsThePathAndCancelKeepsIt()
    {
        TemporarySettings settings;
        SettingsWindow app(demoSdkPath());
        QVERIFY(app.show());

        app.dialogs->enqueueCancel();
        QVERIFY(app.driver().click(QStringLiteral("Browse")));
        // Waits until the dialog has been asked for. Otherwise the unchanged path below would
        // prove nothing, as the cancel might not have happened yet.
        QTRY_COMPARE(app.dialogs->requests().size(), 1);
        QCOMPARE(app.context->flutterSdkPath().valueOrEmpty(), demoSdkPath());

        app.dialogs->enqueuePath(QStringLiteral("/opt/flutter"));
        QVERIFY(app.driver().click(QStringLiteral("Browse")));
        QTRY_COMPARE(app.context->flutterSdkPath().valueOrEmpty(), QStringLiteral("/opt/flutter"));
        QCOMPARE(app.property("Flutter SDK Path", "text").toString(), QStringLiteral("/opt/flutter"));
        // The second request; the cancelled one before it stays in the list.
        const auto &request = app.dialogs->requests().constLast();
        QCOMPARE(request.kind, QueuedFileDialogs::Kind::chooseDirectory);
        QCOMPARE(request.proposedName, QString());
        QCOMPARE(app.context->settingsStore().getString(QString::fromLatin1(prefkeys::kFlutterSdkPath)),
                 QStringLiteral("/opt/flutter"));
    }
};

QTEST_MAIN(SettingsPageTest)
#include "tst_settingspage.moc"
