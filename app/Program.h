#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

#include "app/Startup.h"
#include "core/Clock.h"
#include "core/FileDialogs.h"
#include "telemetry/AnalyticsClient.h"
#include "telemetry/CrashReporter.h"

class QObject;
class QQmlEngine;

namespace tevra {

class AnimationRuntime;
class AppVersionInfo;
class Appearance;
class ChosenCreationMethod;
class ConnectionController;
class ConnectionIndicator;
class CurrentConnectivity;
class DeviceList;
class DocumentationLinks;
class ErrorHandlers;
class FlutterSdkPath;
class FlutterToolDriver;
class Icons;
class LogStore;
class LoggingEnabled;
class LogsScreen;
class NavItemList;
class ProgressOverlayState;
class ReportSheets;
class RootNavigator;
class RunProgress;
class RunSucceeded;
class RunningTestsProgress;
class SelectedDevice;
class ServiceCore;
class SettingsScreen;
class SettingsStore;
class ShowAnalyticsConsent;
class SideNavOptionList;
class TapLocationMemory;
class TelemetryEnabled;
class TelemetryService;
class TelemetrySettings;
class TestCaseDetails;
class TestCaseListScreen;
class TestCaseStore;
class TestCaseTransfer;
class TestRunner;
class AppScreenshots;
class FailureScreenshots;
class RunResults;
class StepRecorder;
class SuiteRun;
class RunReportSheets;
class UpdateComponent;
class UpdateOffer;
class UsageDataConsent;
class VmServiceSession;
class WidgetInspector;
class WidgetPicking;

// What the application is made of, and the variants a program, a test or a
// benchmark may choose before it is built.
struct ProgramOptions {
    // Null: the system clock.
    std::unique_ptr<Clock> clock;
    // Empty: the platform's preferences of this application.
    QString preferencesFile;
    // Empty: "screenshots" in the application's data folder. Each run's
    // screenshots of failed steps go to a folder of their own in it.
    QString screenshotsFolder;
    AnalyticsConfig analytics = AnalyticsConfig::fromBuildSettings();
    CrashReporterConfig crashes = CrashReporterConfig::fromBuildSettings();
    // Null: the platform's file dialogs.
    std::unique_ptr<FileDialogs> fileDialogs;
    StartupOptions startup = StartupOptions::fromBuild();
    // Empty: the documentation the build names.
    QUrl documentationUrl;
    // How web pages open; null: the desktop's URL handler.
    std::function<bool(const QUrl &)> openUrl;
    // Called once crash reporting exists and before anything else is built,
    // so that a crash while the rest is built still leaves a report.
    std::function<void(CrashReporter &)> crashReportingReady;
};

// Every object of one run of the application, built in order in the
// constructor (each is handed what it uses) and destroyed in the reverse
// order. Nothing reads the preferences before they are loaded: the setting
// holders and the test case store take their values when the preferences
// store completes its load.
class Program {
public:
    explicit Program(ProgramOptions options = {});
    // The defaults on another clock (null: the system clock).
    explicit Program(std::unique_ptr<Clock> clock);
    ~Program();
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;

    Clock &clock() const { return *m_clock; }

    // Preferences and logs.
    SettingsStore &settingsStore() const { return *m_settingsStore; }
    TelemetryEnabled &telemetryEnabled() const { return *m_telemetryEnabled; }
    ShowAnalyticsConsent &showAnalyticsConsent() const { return *m_showAnalyticsConsent; }
    LoggingEnabled &loggingEnabled() const { return *m_loggingEnabled; }
    FlutterSdkPath &flutterSdkPath() const { return *m_flutterSdkPath; }
    LogStore &logStore() const { return *m_logStore; }

    // Telemetry and updates.
    ServiceCore &serviceCore() const { return *m_serviceCore; }
    AnalyticsClient &analyticsClient() const { return *m_analyticsClient; }
    CrashReporter &crashReporter() const { return *m_crashReporter; }
    TelemetrySettings &telemetrySettings() const { return *m_telemetrySettings; }
    TelemetryService &telemetryService() const { return *m_telemetryService; }
    UpdateComponent &updateComponent() const { return *m_updateComponent; }
    ErrorHandlers &errorHandlers() const { return *m_errorHandlers; }

    // The connection to the target.
    FileDialogs &fileDialogs() const { return *m_fileDialogs; }
    CurrentConnectivity &currentConnectivity() const { return *m_currentConnectivity; }
    VmServiceSession &vmServiceSession() const { return *m_vmServiceSession; }
    WidgetInspector &widgetInspector() const { return *m_widgetInspector; }
    WidgetPicking &widgetPicking() const { return *m_widgetPicking; }
    FlutterToolDriver &flutterToolDriver() const { return *m_flutterToolDriver; }
    DeviceList &deviceList() const { return *m_deviceList; }
    SelectedDevice &selectedDevice() const { return *m_selectedDevice; }
    ConnectionController &connectionController() const { return *m_connectionController; }

    // Test cases and runs.
    TestCaseStore &testCaseStore() const { return *m_testCaseStore; }
    RunProgress &runProgress() const { return *m_runProgress; }
    TestRunner &testRunner() const { return *m_testRunner; }
    AppScreenshots &appScreenshots() const { return *m_appScreenshots; }
    FailureScreenshots &failureScreenshots() const { return *m_failureScreenshots; }
    RunResults &runResults() const { return *m_runResults; }
    SuiteRun &suiteRun() const { return *m_suiteRun; }
    StepRecorder &stepRecorder() const { return *m_stepRecorder; }

    // The window's backends.
    Appearance &appearance() const { return *m_appearance; }
    Icons &icons() const { return *m_icons; }
    AppVersionInfo &appVersionInfo() const { return *m_appVersionInfo; }
    AnimationRuntime &animationRuntime() const { return *m_animationRuntime; }
    RootNavigator &rootNavigator() const { return *m_rootNavigator; }
    ProgressOverlayState &progressOverlayState() const { return *m_progressOverlayState; }
    DocumentationLinks &documentationLinks() const { return *m_documentationLinks; }
    NavItemList &navItemList() const { return *m_navItemList; }
    SideNavOptionList &sideNavOptionList() const { return *m_sideNavOptionList; }
    ConnectionIndicator &connectionIndicator() const { return *m_connectionIndicator; }
    RunSucceeded &runSucceeded() const { return *m_runSucceeded; }
    ReportSheets &reportSheets() const { return *m_reportSheets; }
    RunReportSheets &runReportSheets() const { return *m_runReportSheets; }
    UsageDataConsent &usageDataConsent() const { return *m_usageDataConsent; }
    UpdateOffer &updateOffer() const { return *m_updateOffer; }
    RunningTestsProgress &runningTestsProgress() const { return *m_runningTestsProgress; }
    TapLocationMemory &tapLocationMemory() const { return *m_tapLocationMemory; }
    TestCaseTransfer &testCaseTransfer() const { return *m_testCaseTransfer; }
    ChosenCreationMethod &chosenCreationMethod() const { return *m_chosenCreationMethod; }
    TestCaseListScreen &testCaseListScreen() const { return *m_testCaseListScreen; }
    TestCaseDetails &testCaseDetails() const { return *m_testCaseDetails; }
    SettingsScreen &settingsScreen() const { return *m_settingsScreen; }
    LogsScreen &logsScreen() const { return *m_logsScreen; }
    AppStartup &appStartup() const { return *m_appStartup; }

    // The objects QML reads, each under the name QML knows it by (its
    // type's backendName()).
    struct Named {
        QByteArray name;
        QObject *object;
    };
    std::vector<Named> qmlBackends() const;
    // Hands every one of them to `engine`, before it loads any QML.
    void provideTo(QQmlEngine &engine) const;

private:
    template<typename T, typename... Args>
    T *make(Args &&...args);

    std::unique_ptr<Clock> m_clock;
    // Everything else, in the order it was built.
    std::vector<std::unique_ptr<QObject>> m_built;

    SettingsStore *m_settingsStore = nullptr;
    TelemetryEnabled *m_telemetryEnabled = nullptr;
    ShowAnalyticsConsent *m_showAnalyticsConsent = nullptr;
    LoggingEnabled *m_loggingEnabled = nullptr;
    FlutterSdkPath *m_flutterSdkPath = nullptr;
    LogStore *m_logStore = nullptr;
    ServiceCore *m_serviceCore = nullptr;
    AnalyticsClient *m_analyticsClient = nullptr;
    CrashReporter *m_crashReporter = nullptr;
    TelemetrySettings *m_telemetrySettings = nullptr;
    TelemetryService *m_telemetryService = nullptr;
    UpdateComponent *m_updateComponent = nullptr;
    ErrorHandlers *m_errorHandlers = nullptr;
    FileDialogs *m_fileDialogs = nullptr;
    CurrentConnectivity *m_currentConnectivity = nullptr;
    VmServiceSession *m_vmServiceSession = nullptr;
    WidgetInspector *m_widgetInspector = nullptr;
    WidgetPicking *m_widgetPicking = nullptr;
    FlutterToolDriver *m_flutterToolDriver = nullptr;
    DeviceList *m_deviceList = nullptr;
    SelectedDevice *m_selectedDevice = nullptr;
    ConnectionController *m_connectionController = nullptr;
    TestCaseStore *m_testCaseStore = nullptr;
    RunProgress *m_runProgress = nullptr;
    TestRunner *m_testRunner = nullptr;
    AppScreenshots *m_appScreenshots = nullptr;
    FailureScreenshots *m_failureScreenshots = nullptr;
    RunResults *m_runResults = nullptr;
    SuiteRun *m_suiteRun = nullptr;
    StepRecorder *m_stepRecorder = nullptr;
    Appearance *m_appearance = nullptr;
    Icons *m_icons = nullptr;
    AppVersionInfo *m_appVersionInfo = nullptr;
    AnimationRuntime *m_animationRuntime = nullptr;
    RootNavigator *m_rootNavigator = nullptr;
    ProgressOverlayState *m_progressOverlayState = nullptr;
    DocumentationLinks *m_documentationLinks = nullptr;
    NavItemList *m_navItemList = nullptr;
    SideNavOptionList *m_sideNavOptionList = nullptr;
    ConnectionIndicator *m_connectionIndicator = nullptr;
    RunSucceeded *m_runSucceeded = nullptr;
    ReportSheets *m_reportSheets = nullptr;
    RunReportSheets *m_runReportSheets = nullptr;
    UsageDataConsent *m_usageDataConsent = nullptr;
    UpdateOffer *m_updateOffer = nullptr;
    RunningTestsProgress *m_runningTestsProgress = nullptr;
    TapLocationMemory *m_tapLocationMemory = nullptr;
    TestCaseTransfer *m_testCaseTransfer = nullptr;
    ChosenCreationMethod *m_chosenCreationMethod = nullptr;
    TestCaseListScreen *m_testCaseListScreen = nullptr;
    TestCaseDetails *m_testCaseDetails = nullptr;
    SettingsScreen *m_settingsScreen = nullptr;
    LogsScreen *m_logsScreen = nullptr;
    AppStartup *m_appStartup = nullptr;
};

} // namespace tevra
