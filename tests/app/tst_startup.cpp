/*
 * Runs the whole start-up path from the logo through the splash to the shell and its sheets, and
 * also covers a failed start, stored preferences and side navigation. Page delays follow a clock
 * that the tests move by hand, so they can be checked one millisecond early and then on time,
 * while work done by the event loop is waited for. Temporary settings come first, then the app,
 * then start(), and the tests wait for start-up to get through before they move the clock.
 */
#include <QApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QTest>

#include "app/AppRuntime.h"
#include "app/ErrorHandlers.h"
#include "app/Startup.h"
#include "app/Program.h"
#include "core/SettingsStore.h"
#include "core/TelemetryEnabled.h"
#include "store/TestCaseStore.h"
#include "support/Await.h"
#include "support/AppWindow.h"
#include "support/TestSettings.h"
#include "telemetry/AnalyticsClient.h"
#include "telemetry/CrashReporter.h"
#include "telemetry/ServiceCore.h"
#include "telemetry/update/UpdateComponent.h"
#include "ui/controls/AnimationController.h"
#include "ui/controls/Appearance.h"
#include "ui/shell/NavItemList.h"
#include "ui/shell/RootNavigator.h"

using namespace tevra;
using namespace std::chrono_literals;

namespace {

// A release feed nobody answers: the update check fails quietly.
const QUrl kNoFeed(QStringLiteral("http://127.0.0.1:9/tevratests_releases/appcast.xml"));

// Start-up runs as the user starts the app: it loads the preferences and
// finds the scenes itself.
struct RunningApp : testing::AppWindow {
    // The callback refers to this constructor's own parameter and moves from it, so it can be
    // called only while the base class is being built, and it hands over the options just once.
    explicit RunningApp(StartupOptions options, std::optional<bool> dark = std::nullopt)
        : AppWindow(Setup{.configure = [&options](ProgramOptions &chosen) { chosen.startup = std::move(options); },
                          .dark = dark,
                          .loadPreferences = false,
                          .findScenes = false})
    {
    }

    // Start-up begins only once the window is shown; if showing fails, start-up is left untouched
    // and the result is false.
    bool start()
    {
        if (!show(std::nullopt))
            return false;
        startup().start();
        return true;
    }

    AppStartup &startup() { return context->appStartup(); }
};

// Default service options let start-up succeed; the failure test fills in some of the fields to
// make it stop.
StartupOptions workingOptions()
{
    return {ServiceOptions{}, kNoFeed};
}

// Waits until the splash scene has loaded, then raises its event.
bool completeSplash(RunningApp &app)
{
    testing::QuickDriver driver = app.driver();
    QQuickItem *splash = nullptr;
    // The wait keeps the event loop running, so the scene can load meanwhile. The item is looked
    // up anew each time because it may not exist yet, and the function returns false if the wait
    // times out.
    if (!QTest::qWaitFor([&] {
            splash = driver.findByObjectName(QStringLiteral("splashAnimation"));
            return splash && splash->property("isLoaded").toBool();
        }))
        return false;
    auto *controller = splash->property("controller").value<AnimationController *>();
    if (!controller)
        return false;
    // Reported directly, so that the test does not depend on the scene playing to its end.
    controller->reportEvent(QStringLiteral("splashComplete"));
    return true;
}

} // namespace

class StartupTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { configureApplication(*QCoreApplication::instance()); }

    void firstRunGoesFromLogoThroughSplashToTheList()
    {
        testing::TemporarySettings settings;
        RunningApp app(workingOptions());
        QVERIFY(app.start());
        QTRY_VERIFY(app.startup().isRunning());

        // No stored answer yet: collection starts switched on.
        QTRY_VERIFY(app.context->crashReporter().isCollectionEnabled());
        QTRY_VERIFY(app.context->analyticsClient().isCollectionEnabled());
        QVERIFY(app.context->errorHandlers().isInstalled());
        QTRY_COMPARE(app.context->updateComponent().feedURL(), kNoFeed);

        QCOMPARE(app.navigator().rootPage(), QStringLiteral("logo"));
        QTRY_VERIFY(app.driver().findByObjectName(QStringLiteral("logoScreen")));
        // The logo lasts 2000 ms: at 1999 ms the location is still "/", and the next millisecond
        // leads to the splash.
        app.clock().advance(1999ms);
        QCOMPARE(app.navigator().location(), QStringLiteral("/"));
        app.clock().advance(1ms);
        QCOMPARE(app.navigator().location(), QStringLiteral("/splash"));

        // Without its event the splash stays, however long it takes.
        app.clock().advance(30s);
        QCOMPARE(app.navigator().location(), QStringLiteral("/splash"));

        QVERIFY(completeSplash(app));
        // The 1000 ms to the list count from the splash's event; the 30 seconds spent on the
        // splash before it do not shorten them.
        app.clock().advance(999ms);
        QCOMPARE(app.navigator().location(), QStringLiteral("/splash"));
        app.clock().advance(1ms);
        QCOMPARE(app.navigator().location(), QStringLiteral("/testcaselist"));
        // The shell must be on screen before the clock moves again, because the delay of the
        // consent sheet starts with its first frame.
        QTRY_VERIFY(app.driver().findByObjectName(QStringLiteral("shellLayout")));

        const NavItemList &items = app.context->navItemList();
        QVERIFY(items.items()[0].selected);
        QQuickItem *testCases = app.driver().findByAccessibleName(QStringLiteral("Test Cases"));
        QVERIFY(testCases);

        // The consent sheet follows a second after the shell's first frame,
        // and a tap outside it does not close it.
        QCOMPARE(app.navigator().openSheetCount(), 0);
        app.clock().advance(999ms);
        QCOMPARE(app.navigator().openSheetCount(), 0);
        app.clock().advance(1ms);
        QCOMPARE(app.navigator().openSheetCount(), 1);
        const SheetStack::Entry &consent = app.navigator().sheets()->entries().constFirst();
        QCOMPARE(consent.content.component, QStringLiteral("ConsentSheet"));
        QVERIFY(!consent.dismissible);
        QTRY_VERIFY(app.driver().findByObjectName(QStringLiteral("consentSheet")));
        app.driver().clickAt(QPoint(600, 40));
        // Gives a closing set off by the tap some time to show before the sheets are counted.
        app.play(50ms);
        QCOMPARE(app.navigator().openSheetCount(), 1);
    }

    void storedTelemetryOffSwitchesCollectionOff()
    {
        testing::TemporarySettings settings;
        {
            SettingsStore store(settings.settingsFile());
            // The scope matters here: QSettings writes its changes to the file at the latest when
            // it is destroyed, which has to happen before the app reads it.
            QSettings file(settings.settingsFile(), QSettings::IniFormat);
            file.setValue(QStringLiteral("telemetry_enabled"), false);
        }
        RunningApp app(workingOptions());
        QVERIFY(app.start());
        QTRY_VERIFY(app.startup().isRunning());
        // Lets the event loop run a little longer, so that collection switched on late would be
        // noticed. A QTRY check for "off" could pass too early.
        QTest::qWait(20);
        QVERIFY(!app.context->crashReporter().isCollectionEnabled());
        QVERIFY(!app.context->analyticsClient().isCollectionEnabled());
    }

    void failedStartupKeepsTheLogoWithTheStartupError()
    {
        testing::TemporarySettings settings;
        ServiceOptions broken;
        // A key and a project id without an application id make start-up fail, and the error text
        // has to name the part that is absent.
        broken.apiKey = QStringLiteral("key");
        broken.projectId = QStringLiteral("project");
        RunningApp app({broken, kNoFeed});
        QVERIFY(app.start());
        QTRY_VERIFY(app.startup().phase() == AppStartup::Phase::failed);

        QCOMPARE(app.navigator().openSheetCount(), 1);
        const SheetStack::Entry &sheet = app.navigator().sheets()->entries().constFirst();
        QCOMPARE(sheet.content.component, QStringLiteral("ErrorNotificationSheet"));
        QCOMPARE(sheet.content.properties.value(QStringLiteral("title")).toString(), QStringLiteral("Startup Error"));
        QCOMPARE(sheet.content.properties.value(QStringLiteral("message")).toString(), app.startup().errorText());
        QVERIFY2(app.startup().errorText().contains(QStringLiteral("application id")),
                 qPrintable(app.startup().errorText()));
        QVERIFY(sheet.dismissible);

        // Nothing after the failed step ran.
        QVERIFY(!app.context->errorHandlers().isInstalled());
        QVERIFY(app.context->updateComponent().feedURL().isEmpty());
        // The first-run test finds collection switched on when no answer is stored, so "off" here
        // shows that start-up never got that far.
        QVERIFY(!app.context->crashReporter().isCollectionEnabled());

        // The logo stays: no timer runs towards the splash.
        app.clock().advance(10s);
        // Ten seconds is far beyond the 2 seconds after which a successful start leaves the logo.
        QCOMPARE(app.navigator().location(), QStringLiteral("/"));
        QVERIFY(!app.startup().isRunning());
        QTRY_VERIFY(app.driver().findByObjectName(QStringLiteral("errorNotification")));
        // The sheet must still be open after another 900 ms, and only then is the picture taken.
        app.play(900ms);
        QCOMPARE(app.navigator().openSheetCount(), 1);
        QVERIFY(app.driver().findByObjectName(QStringLiteral("errorNotification")));
        QVERIFY(app.driver().screenshot(QStringLiteral("startup-error")));
    }

    void sideNavigationSelectsExactlyTheTappedEntry()
    {
        testing::TemporarySettings settings;
        RunningApp app(workingOptions());
        QVERIFY(app.start());
        QTRY_VERIFY(app.startup().isRunning());
        app.navigator().go(QStringLiteral("/testcaselist"));
        QTRY_VERIFY(app.driver().findByAccessibleName(QStringLiteral("Logs")));

        const NavItemList &items = app.context->navItemList();
        // Collects the titles of all selected entries, so comparing with a list of one title also
        // proves that nothing else is selected.
        const auto selectedTitles = [&] {
            QStringList titles;
            for (const auto &item : items.items())
                if (item.selected)
                    titles << item.title;
            return titles;
        };

        QVERIFY(app.driver().click(QStringLiteral("Logs")));
        QCOMPARE(app.navigator().location(), QStringLiteral("/logs"));
        QCOMPARE(selectedTitles(), QStringList{QStringLiteral("Logs")});

        QVERIFY(app.driver().click(QStringLiteral("Settings")));
        QCOMPARE(app.navigator().location(), QStringLiteral("/settings"));
        QCOMPARE(selectedTitles(), QStringList{QStringLiteral("Settings")});
        // The settings page lists the devices when it first shows; without
        // an SDK path that ends in the "Flutter SDK not set" sheet.
        QTRY_COMPARE(app.navigator().openSheetCount(), 1);
        app.navigator().close();
        app.play(500ms); // the sheet's exit, which still takes the clicks

        // Navigation by other means leaves the selection alone.
        app.navigator().go(QStringLiteral("/testcasedetails"));
        QCOMPARE(selectedTitles(), QStringList{QStringLiteral("Settings")});
        // The entry is already selected, yet a click on it must still navigate, because the
        // location has moved on to "/testcasedetails" without it.
        QVERIFY(app.driver().click(QStringLiteral("Settings")));
        QCOMPARE(app.navigator().location(), QStringLiteral("/settings"));

        // The info option opens the About sheet.
        QVERIFY(app.driver().click(QStringLiteral("About TevraTests")));
        // A count of one also shows that returning to the settings page has left no other sheet
        // open.
        QCOMPARE(app.navigator().openSheetCount(), 1);
        QCOMPARE(app.navigator().sheets()->entries().constFirst().content.component, QStringLiteral("AboutSheet"));
        // The hidden AI option takes no space and cannot be reached.
        QVERIFY(!app.driver().findByAccessibleName(QStringLiteral("AI assistant")));
    }

    void anUnreadableDocumentIsToldOnTheShellNotOverTheLogo()
    {
        testing::TemporarySettings settings;
        // The JSON breaks off inside a string, so it cannot be parsed. The temporary QSettings
        // object is destroyed at the end of this statement, which writes the file before the app
        // is built.
        QSettings(settings.settingsFile(), QSettings::IniFormat)
            .setValue(QStringLiteral("tevra_saved_test_cases"), QStringLiteral("[{\"title\": \"half"));
        RunningApp app(workingOptions());
        QVERIFY(app.start());
        QTRY_VERIFY(app.startup().isRunning());
        // The store has read (and kept) the document, but the logo shows
        // nothing over it.
        QCOMPARE(app.context->testCaseStore().rescueKey(), QStringLiteral("tevra_saved_test_cases_unreadable"));
        QCOMPARE(app.navigator().openSheetCount(), 0);

        // Two seconds end the logo, and one more after the splash's event leads to the list, the
        // same steps the first-run test checks to the millisecond.
        app.clock().advance(2s);
        QVERIFY(completeSplash(app));
        app.clock().advance(1s);
        QTRY_VERIFY(app.driver().findByObjectName(QStringLiteral("shellLayout")));
        // The clock is not moved again after the shell appears, so the consent sheet is not due
        // yet and the one open sheet has to be the message about the document.
        QTRY_COMPARE(app.navigator().openSheetCount(), 1);
        const SheetStack::Entry &told = app.navigator().sheets()->entries().constFirst();
        QCOMPARE(told.content.properties.value(QStringLiteral("title")).toString(),
                 QStringLiteral("Saved Test Cases Unreadable"));
    }

    void buildingTheProgramLoadsNothing()
    {
        testing::TemporarySettings settings;
        // Stored as "on" because the value before loading is "off"; only a stored value that
        // differs from the default can show when it is read.
        QSettings(settings.settingsFile(), QSettings::IniFormat).setValue(QStringLiteral("telemetry_enabled"), true);
        auto context = testing::makeTestProgram();
        QVERIFY(!context->settingsStore().isLoaded());
        // The holders show their defaults until the preferences are in.
        QVERIFY(!context->telemetryEnabled().value());
        QVERIFY(context->testCaseStore().testCases().isEmpty());
        // Building the program must not run any start-up step either: the services are not
        // initialized and no feed is set.
        QVERIFY(!context->serviceCore().isInitialized());
        QVERIFY(context->updateComponent().feedURL().isEmpty());
        // Loading brings the stored values in.
        testing::await(context->settingsStore().load());
        QVERIFY(context->telemetryEnabled().value());
    }

    void screenshotsOfTheFrame_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void screenshotsOfTheFrame()
    {
        QFETCH(bool, dark);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        testing::TemporarySettings settings;
        // Passing a value for `dark` fixes the appearance for this run; the other tests leave it
        // unset.
        RunningApp app(workingOptions(), dark);
        QVERIFY(app.start());
        QTRY_VERIFY(app.startup().isRunning());
        app.play(1500ms); // into the logo's scene
        QVERIFY(app.driver().screenshot(QStringLiteral("logo") + suffix));
        // Together with the first step this makes 1500 + 1100 = 2600 ms, which is 600 ms past the
        // end of the logo.
        app.play(1100ms); // past the logo, into the splash
        QVERIFY(app.driver().screenshot(QStringLiteral("splash") + suffix));
        QVERIFY(completeSplash(app));
        app.play(1s);
        QTRY_VERIFY(app.driver().findByObjectName(QStringLiteral("shellLayout")));
        // Stays below the second after which the consent sheet opens, so the picture shows the
        // shell without it.
        app.play(700ms);
        QVERIFY(app.driver().screenshot(QStringLiteral("shell") + suffix));
        // Checked last, so that warnings from the logo, the splash and the shell are all caught.
        QVERIFY2(app.runtime->qmlWarnings().isEmpty(), qPrintable(app.runtime->qmlWarnings().join('\n')));
    }
};

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
