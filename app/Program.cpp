/*
 * Wires the whole application together by hand: the constructor creates the clock, then each
 * service, store, runner and screen, passing earlier objects to later ones by reference. Ownership
 * sits in one list, m_built, while the typed members are plain pointers into it for the accessors
 * and for the wiring itself. The place of a line in the constructor therefore decides both what
 * the object can use and when it is destroyed. Once built, provideTo() publishes the objects
 * listed by qmlBackends() to a QML engine.
 */
#include "app/Program.h"

#include <QDesktopServices>
#include <QStandardPaths>

#include "BuildInfo.h"
#include "app/ErrorHandlers.h"
#include "connection/ConnectionController.h"
#include "connection/ConnectivityStatus.h"
#include "connection/DeviceList.h"
#include "connection/SelectedDevice.h"
#include "connection/FlutterToolDriver.h"
#include "connection/VmServiceSession.h"
#include "connection/WidgetInspector.h"
#include "connection/WidgetPicking.h"
#include "core/Clock.h"
#include "core/FileDialogs.h"
#include "core/FlutterSdkPath.h"
#include "core/LoggingEnabled.h"
#include "core/SettingsStore.h"
#include "core/ShowAnalyticsConsent.h"
#include "core/SystemClock.h"
#include "core/TelemetryEnabled.h"
#include "logging/LogStore.h"
#include "connection/AppScreenshots.h"
#include "runner/FailureScreenshots.h"
#include "runner/RunProgress.h"
#include "runner/RunRecording.h"
#include "runner/RunResults.h"
#include "runner/ScreenshotFolder.h"
#include "runner/StepRecorder.h"
#include "runner/SuiteRun.h"
#include "runner/TestRunner.h"
#include "store/TestCaseStore.h"
#include "telemetry/ServiceCore.h"
#include "telemetry/TelemetryService.h"
#include "telemetry/TelemetrySettings.h"
#include "telemetry/update/UpdateComponent.h"
#include "ui/controls/AnimationRuntime.h"
#include "ui/controls/AppVersionInfo.h"
#include "ui/controls/Appearance.h"
#include "ui/controls/Icons.h"
#include "ui/controls/NativeFileDialogs.h"
#include "ui/controls/QmlBackends.h"
#include "ui/details/StepEditor.h"
#include "ui/details/TapLocationMemory.h"
#include "ui/details/TestCaseDetails.h"
#include "ui/logs/LogsScreen.h"
#include "ui/settings/SettingsScreen.h"
#include "ui/sheets/DocumentationLinks.h"
#include "ui/sheets/NotificationSheets.h"
#include "ui/sheets/ProgressOverlayState.h"
#include "ui/sheets/ReportSheets.h"
#include "ui/sheets/RunReportSheets.h"
#include "ui/sheets/RunningTestsProgress.h"
#include "ui/sheets/UpdateOffer.h"
#include "ui/sheets/UsageDataConsent.h"
#include "ui/shell/ConnectionIndicator.h"
#include "ui/shell/NavItemList.h"
#include "ui/shell/RootNavigator.h"
#include "ui/shell/SideNavOptionList.h"
#include "ui/testcases/ChosenCreationMethod.h"
#include "ui/testcases/RunSucceeded.h"
#include "ui/testcases/TestCaseListScreen.h"
#include "ui/testcases/TestCaseTransfer.h"

namespace tevra {

// Builds a T, appends it to m_built and returns a plain pointer that stays valid until the
// destructor pops it. T must derive from QObject, because the list holds QObject pointers. If T's
// constructor throws, nothing has been added to the list.
template<typename T, typename... Args>
T *Program::make(Args &&...args)
{
    auto built = std::make_unique<T>(std::forward<Args>(args)...);
    // Taken before the move below, which leaves built empty.
    T *object = built.get();
    m_built.push_back(std::move(built));
    return object;
}

namespace {

// Lets the clock-only constructor delegate in a single expression. The options hold unique
// pointers and cannot be copied, so the clock is moved in and the other fields keep their
// defaults.
ProgramOptions onClock(std::unique_ptr<Clock> clock)
{
    ProgramOptions options;
    options.clock = std::move(clock);
    return options;
}

} // namespace

// A null clock passes through unchanged and is replaced by the system clock in the constructor
// below.
Program::Program(std::unique_ptr<Clock> clock) : Program(onClock(std::move(clock))) {}

Program::Program(ProgramOptions options)
    : m_clock(options.clock ? std::move(options.clock) : std::make_unique<SystemClock>())
{
    // The clock stays outside m_built because it has to outlive everything there; the objects
    // below may keep this reference for their whole life.
    Clock &clock = *m_clock;

    // Crash reporting first of all, so that a crash while the rest is built
    // still leaves a report.
    m_crashReporter = make<CrashReporter>(std::move(options.crashes), clock);
    // At this point only the clock and the crash reporter exist. The callback gets the reporter
    // alone and must not reach for other parts, whose pointers are still null.
    if (options.crashReportingReady)
        options.crashReportingReady(*m_crashReporter);

    // Preferences and logs. The setting holders show their defaults until
    // the store has loaded.
    m_settingsStore = options.preferencesFile.isEmpty() ? make<SettingsStore>()
                                                        : make<SettingsStore>(options.preferencesFile);
    // The setting holders need the store, so they come after it. LoggingEnabled is the exception:
    // it is handed no store.
    m_telemetryEnabled = make<TelemetryEnabled>(*m_settingsStore);
    m_showAnalyticsConsent = make<ShowAnalyticsConsent>(*m_settingsStore);
    m_loggingEnabled = make<LoggingEnabled>();
    m_flutterSdkPath = make<FlutterSdkPath>(*m_settingsStore);
    // The log store is given the logging and telemetry switches, so both have to exist before it,
    // and most of what follows takes the log store in turn.
    m_logStore = make<LogStore>(*m_loggingEnabled, *m_telemetryEnabled);

    // Telemetry.
    m_serviceCore = make<ServiceCore>();
    m_analyticsClient = make<AnalyticsClient>(std::move(options.analytics), clock);
    // TelemetrySettings and TelemetryService are handed to no later object in this constructor.
    // They are kept for the length of the run and reached through their accessors.
    m_telemetrySettings = make<TelemetrySettings>(*m_telemetryEnabled, *m_crashReporter, *m_analyticsClient);
    m_telemetryService = make<TelemetryService>(*m_logStore, *m_analyticsClient, *m_crashReporter, *m_telemetryEnabled);
    // One function for opening web pages, shared by the updates, the run report sheets and the
    // documentation links. A test that sets options.openUrl therefore replaces the desktop handler
    // for all three at once.
    const auto openUrl = options.openUrl ? options.openUrl : [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    UpdateConfig updates;
    updates.openUrl = openUrl;
    m_updateComponent = make<UpdateComponent>(clock, std::move(updates));
    // Building the handlers does not install them: until install() is called they ignore what they
    // are given. Coming after the crash reporter and the log store, they are also destroyed before
    // them, so Qt's message handler is restored while both still exist.
    m_errorHandlers = make<ErrorHandlers>(*m_crashReporter, *m_logStore);

    // The connection to the target.
    if (options.fileDialogs) {
        // The pointer has to be read before the next line moves ownership into m_built. Dialogs
        // supplied by the caller thus have the same lifetime as the native ones made in the other
        // branch.
        m_fileDialogs = options.fileDialogs.get();
        m_built.push_back(std::move(options.fileDialogs));
    } else {
        m_fileDialogs = make<NativeFileDialogs>();
    }
    m_currentConnectivity = make<CurrentConnectivity>();
    m_vmServiceSession = make<VmServiceSession>(*m_logStore);
    m_flutterToolDriver = make<FlutterToolDriver>(*m_flutterSdkPath, *m_logStore, clock);
    // The device list asks the tool driver, and the selected device works on the list, so these
    // three lines must keep their order.
    m_deviceList = make<DeviceList>(*m_flutterToolDriver, clock);
    m_selectedDevice = make<SelectedDevice>(*m_deviceList);
    m_widgetInspector = make<WidgetInspector>(*m_vmServiceSession);
    m_widgetPicking = make<WidgetPicking>(*m_widgetInspector, *m_vmServiceSession, *m_logStore);
    // Parts names each dependency at the call. The members start as null pointers, so each one
    // dereferenced here must have been made further up; moving its line below this one would bind
    // a reference to null.
    m_connectionController = make<ConnectionController>(ConnectionController::Parts{
        .connectivity = *m_currentConnectivity,
        .session = *m_vmServiceSession,
        .tool = *m_flutterToolDriver,
        .selectedDevice = *m_selectedDevice,
        .dialogs = *m_fileDialogs,
        .log = *m_logStore,
        .clock = clock,
    });

    // Test cases and runs. The store records each run before anyone else
    // hears of it: the sheets that report a run find it up to date.
    m_testCaseStore = make<TestCaseStore>(*m_settingsStore, *m_logStore, clock);
    // One progress object is shared by the test runner and, further down, by RunningTestsProgress
    // for the window.
    m_runProgress = make<RunProgress>();
    m_appScreenshots = make<AppScreenshots>(*m_vmServiceSession, *m_widgetInspector);
    // A folder given in the options is used as it stands; "/screenshots" is appended only to the
    // platform's data folder. Qt derives that folder from the application's names, so these must
    // be set before a Program is built.
    const QString screenshots = options.screenshotsFolder.isEmpty()
        ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/screenshots")
        : options.screenshotsFolder;
    m_failureScreenshots = make<FailureScreenshots>(*m_appScreenshots, ScreenshotFolder::perRun(screenshots), *m_logStore, clock);
    // The failure screenshots go in as a pointer here and for SuiteRun, while RunReportSheets
    // takes a reference to the same object.
    m_testRunner = make<TestRunner>(*m_vmServiceSession, *m_logStore, *m_runProgress, clock, m_failureScreenshots);
    // Keep this directly after the runner. Qt calls directly connected slots in the order they
    // were connected, so RunResults, SuiteRun and the sheets, made later, follow the store.
    recordRuns(*m_testRunner, *m_testCaseStore);
    m_runResults = make<RunResults>(*m_testRunner, clock);
    m_suiteRun = make<SuiteRun>(*m_testRunner, *m_runResults, m_failureScreenshots);
    m_stepRecorder = make<StepRecorder>(StepRecorder::Parts{
        .inspector = *m_widgetInspector,
        .session = *m_vmServiceSession,
        .store = *m_testCaseStore,
        .runner = *m_testRunner,
        .logs = *m_logStore,
    });

    // The window's backends, the followers of the reports first.
    m_appearance = make<Appearance>(nullptr);
    m_icons = make<Icons>(nullptr);
    m_appVersionInfo = make<AppVersionInfo>(nullptr);
    m_animationRuntime = make<AnimationRuntime>(nullptr);
    // The navigator is shared by the sheets, the side navigation and several screens, so it is
    // made ahead of them all.
    m_rootNavigator = make<RootNavigator>(nullptr);
    m_progressOverlayState = make<ProgressOverlayState>(nullptr);
    // Both ReportSheets and TestCaseDetails get this object, which is how the two share the state
    // of a successful run.
    m_runSucceeded = make<RunSucceeded>(nullptr);
    m_runReportSheets = make<RunReportSheets>(RunReportSheets::Parts{
        .navigator = *m_rootNavigator,
        .store = *m_testCaseStore,
        .dialogs = *m_fileDialogs,
        .logs = *m_logStore,
        .screenshots = *m_failureScreenshots,
        .openUrl = openUrl,
    });
    // Takes the run report sheets just made as one of its parts, so the two statements cannot be
    // swapped.
    m_reportSheets = make<ReportSheets>(ReportSheets::Parts{
        .navigator = *m_rootNavigator,
        .runner = *m_testRunner,
        .store = *m_testCaseStore,
        .driver = *m_flutterToolDriver,
        .connection = *m_connectionController,
        .settings = *m_settingsStore,
        .runSucceeded = *m_runSucceeded,
        .progressOverlay = *m_progressOverlayState,
        .suite = *m_suiteRun,
        .results = *m_runResults,
        .reports = *m_runReportSheets,
    });
    // An empty URL in the options selects the address set by the build.
    m_documentationLinks = make<DocumentationLinks>(
        options.documentationUrl.isEmpty() ? QUrl(QString::fromLatin1(build::kDocumentationUrl)) : options.documentationUrl,
        openUrl);
    m_navItemList = make<NavItemList>(nullptr);
    m_sideNavOptionList = make<SideNavOptionList>(*m_rootNavigator, *m_documentationLinks);
    m_connectionIndicator = make<ConnectionIndicator>(*m_currentConnectivity);
    m_usageDataConsent = make<UsageDataConsent>(*m_telemetryEnabled);
    m_updateOffer = make<UpdateOffer>(*m_updateComponent);
    m_runningTestsProgress = make<RunningTestsProgress>(RunningTestsProgress::Parts{
        .progress = *m_runProgress,
        .store = *m_testCaseStore,
    });
    // Passed to TestCaseDetails only, and not published to QML.
    m_tapLocationMemory = make<TapLocationMemory>();
    m_testCaseTransfer = make<TestCaseTransfer>(TestCaseTransfer::Parts{
        .clock = clock,
        .navigator = *m_rootNavigator,
        .store = *m_testCaseStore,
        .dialogs = *m_fileDialogs,
        .logs = *m_logStore,
    });
    m_chosenCreationMethod = make<ChosenCreationMethod>(*m_rootNavigator);
    // Needs the transfer object from above; both work on the same test case store and navigator.
    m_testCaseListScreen = make<TestCaseListScreen>(TestCaseListScreen::Parts{
        .navigator = *m_rootNavigator,
        .store = *m_testCaseStore,
        .transfer = *m_testCaseTransfer,
        .suite = *m_suiteRun,
        .runner = *m_testRunner,
        .connectivity = *m_currentConnectivity,
        .reports = *m_runReportSheets,
    });
    // Shares the runner, results and suite with the list screen's side of the program, so a run
    // started from either place goes through the same objects.
    m_testCaseDetails = make<TestCaseDetails>(TestCaseDetails::Parts{
        .store = *m_testCaseStore,
        .runner = *m_testRunner,
        .connectivity = *m_currentConnectivity,
        .navigator = *m_rootNavigator,
        .runSucceeded = *m_runSucceeded,
        .animations = *m_animationRuntime,
        .tapLocation = *m_tapLocationMemory,
        .inspector = *m_widgetInspector,
        .picking = *m_widgetPicking,
        .logs = *m_logStore,
        .results = *m_runResults,
        .reports = *m_runReportSheets,
        .suite = *m_suiteRun,
        .recorder = *m_stepRecorder,
    });
    m_settingsScreen = make<SettingsScreen>(SettingsScreen::Parts{
        .controller = *m_connectionController,
        .connectivity = *m_currentConnectivity,
        .devices = *m_deviceList,
        .selected = *m_selectedDevice,
        .sdkPath = *m_flutterSdkPath,
        .logging = *m_loggingEnabled,
        .telemetry = *m_telemetryEnabled,
        .dialogs = *m_fileDialogs,
    });
    m_logsScreen = make<LogsScreen>(LogsScreen::Parts{
        .navigator = *m_rootNavigator,
        .testCases = *m_testCaseStore,
        .store = *m_logStore,
        .logging = *m_loggingEnabled,
        .dialogs = *m_fileDialogs,
    });
    // Comes last because its parts are drawn from nearly every group above. That also makes it the
    // first object to be destroyed, while everything it refers to is still alive.
    m_appStartup = make<AppStartup>(
        AppStartup::Parts{
            .services = *m_serviceCore,
            .settings = *m_settingsStore,
            .animations = *m_animationRuntime,
            .log = *m_logStore,
            .crashes = *m_crashReporter,
            .analytics = *m_analyticsClient,
            .errorHandlers = *m_errorHandlers,
            .reports = *m_reportSheets,
            .updates = *m_updateComponent,
            .navigator = *m_rootNavigator,
            .testCases = *m_testCaseStore,
            .showConsent = *m_showAnalyticsConsent,
            .telemetry = *m_telemetryEnabled,
            .clock = clock,
        },
        std::move(options.startup));
}

// Objects are popped one by one because a vector does not promise an order when it destroys its
// own elements. AppStartup goes first, the crash reporter last, and then the clock. The typed
// member pointers are not reset, so code running during teardown must not use the accessors.
Program::~Program()
{
    // The reverse of the order of building: each object goes before the
    // ones it uses.
    while (!m_built.empty())
        m_built.pop_back();
    // Coroutines still sleeping are resumed (with AbandonedError) as the
    // clock goes; the objects they might reach for are gone already.
    m_clock.reset();
}

// The engine receives plain pointers and the Program keeps ownership, so QML must no longer use
// these objects once the Program is destroyed.
void Program::provideTo(QQmlEngine &engine) const
{
    for (const Named &backend : qmlBackends())
        provideBackend(engine, backend.name, backend.object);
}

namespace {

// Under the name its type declares, the one its create() looks it up by.
template<typename Backend>
Program::Named named(Backend *backend)
{
    // The name comes from the static type of the pointer, not from the object behind it. The clock
    // is therefore published as Clock whether a SystemClock or a VirtualClock was chosen, and a
    // lookup works the same in both cases.
    return {backendName<Backend>(), backend};
}

} // namespace

// The list is made afresh on each call and holds pointers it does not own. A new backend has to be
// added here as well as in the constructor, or provideTo() will not hand it to the engine.
std::vector<Program::Named> Program::qmlBackends() const
{
    return {
        named(m_appearance),
        named(m_icons),
        named(m_appVersionInfo),
        named(m_animationRuntime),
        named(m_rootNavigator),
        named(m_progressOverlayState),
        named(m_documentationLinks),
        named(m_navItemList),
        named(m_sideNavOptionList),
        named(m_connectionIndicator),
        named(m_usageDataConsent),
        named(m_updateOffer),
        named(m_runningTestsProgress),
        named(m_chosenCreationMethod),
        named(m_testCaseListScreen),
        named(m_testCaseDetails),
        named(m_settingsScreen),
        named(m_logsScreen),
        named(m_appStartup),
        named(m_runSucceeded),
        named(m_testCaseTransfer),
        // Not QML types: items that QML builds find them by their class names.
        named(m_testCaseStore),
        named(m_clock.get()),
    };
}

} // namespace tevra
