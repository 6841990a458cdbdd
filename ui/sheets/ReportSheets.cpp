#include "ui/sheets/ReportSheets.h"

#include <QPointer>

#include <utility>

#include "connection/ConnectionController.h"
#include "connection/FlutterToolDriver.h"
#include "core/SettingsStore.h"
#include "runner/RunResults.h"
#include "runner/SuiteRun.h"
#include "runner/TestRunner.h"
#include "store/TestCaseStore.h"
#include "ui/sheets/NotificationSheets.h"
#include "ui/sheets/ProgressOverlayState.h"
#include "ui/sheets/RunReportSheets.h"
#include "ui/shell/RootNavigator.h"
#include "ui/testcases/RunSucceeded.h"

namespace tevra {

namespace {

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

ReportSheets::ReportSheets(Parts parts) : m_parts(parts)
{
    followStore();
    followRunner();
    followDriver();
    followConnection();
}

ReportSheets::~ReportSheets() = default;

void ReportSheets::followRunner()
{
    TestRunner &runner = m_parts.runner;
    QPointer<TestRunner> guarded(&runner);
    // A part run (a step just recorded, "Run This Step", "Run From Here")
    // shows itself in the step rows and the details page's Abort, not in
    // sheets over the page.
    connect(&runner, &TestRunner::runStarted, this, [this, guarded](const TestCase &testCase, const RunScope &scope) {
        if (m_parts.suite.isRunning() || !scope.whole())
            return;
        m_runningStepIds.clear();
        m_runningStep = 0;
        for (const TestStep &step : testCase.steps())
            m_runningStepIds.append(step.stepId());
        m_runningSheet = openRunningTestsSheet(m_parts.navigator, [guarded] {
            if (guarded)
                guarded->abort();
        });
    });
    // By its id rather than "whatever is on top": after Abort the sheet is
    // already gone, and the top may then be a sheet the user opened since.
    connect(&runner, &TestRunner::stepsStopped, this, [this] { closeSheet(m_runningSheet); });
    // Steps are reported in order; two steps may share an id.
    connect(&runner, &TestRunner::stepStarted, this, [this](const QString &, const QString &stepId) {
        if (const qsizetype at = m_runningStepIds.indexOf(stepId, m_runningStep); at >= 0)
            m_runningStep = int(at);
    });
    connect(&runner, &TestRunner::stepFailed, this, [this, guarded](const QString &, const QString &, const StepFailure &failure) {
        if (m_parts.suite.isRunning() || !guarded || !guarded->scope().whole())
            return;
        m_failure = Failure{m_runningStep + 1, failure.text, QString()};
    });
    connect(&runner, &TestRunner::stepScreenshotTaken, this, [this](const QString &, const QString &, const QString &path) {
        if (m_failure)
            m_failure->screenshot = path;
    });
    connect(&runner, &TestRunner::runFinished, this, [this](const QString &testCaseId, TestRunner::Outcome outcome) {
        if (outcome == TestRunner::Outcome::passed && !m_parts.suite.isRunning() && m_parts.runner.scope().whole()) {
            const auto took = m_parts.results.runTime(testCaseId);
            m_parts.runSucceeded.setRunTimeText(
                took ? QStringLiteral("Run time: %1 s").arg(QString::number(double(took->count()) / 1000.0, 'f', 2))
                     : QString());
            m_parts.runSucceeded.set(true);
        }
        if (const std::optional<Failure> failure = std::exchange(m_failure, std::nullopt))
            showStepFailed(*failure);
    });
}

void ReportSheets::showStepFailed(const Failure &failure)
{
    ErrorNotification notification{
        QStringLiteral("Test Step Failed"),
        QStringLiteral("Failed at step %1. See logs for more information.").arg(failure.stepNumber)};
    if (!failure.screenshot.isEmpty()) {
        QPointer<RunReportSheets> reports(&m_parts.reports);
        notification.onViewScreenshot = [reports, failure] {
            if (reports)
                reports->viewScreenshot(failure.screenshot, failure.stepNumber, failure.text);
        };
    }
    openNotificationSheet(m_parts.navigator, m_parts.store, notification, false);
}

void ReportSheets::followStore()
{
    TestCaseStore &store = m_parts.store;
    connect(&store, &TestCaseStore::testCaseLimitReached, this, [this](int limit) {
        showError(QStringLiteral("Limit Reached"),
                  QStringLiteral("You have reached the maximum number of test cases allowed (%1).").arg(limit), true);
    });
    connect(&store, &TestCaseStore::stepLimitReached, this, [this](int limit) {
        showError(QStringLiteral("Limit Reached"),
                  QStringLiteral("You have reached the maximum number of test steps allowed per test case (%1).")
                      .arg(limit),
                  true);
    });
    connect(&store, &TestCaseStore::statusesReset, this, [this] { m_parts.runSucceeded.set(false); });

    // The store reads its document once the preferences are in, usually
    // after this object was built; a document read before is told at once.
    connect(&store, &TestCaseStore::storedDocumentUnreadable, this, &ReportSheets::reportUnreadableDocument);
    if (!store.rescueKey().isEmpty())
        reportUnreadableDocument(store.rescueKey());
}

void ReportSheets::holdStoreReports(bool hold)
{
    m_holdStoreReports = hold;
    if (hold || m_heldUnreadable.isEmpty())
        return;
    showUnreadableDocument(std::exchange(m_heldUnreadable, QString()));
}

void ReportSheets::reportUnreadableDocument(const QString &key)
{
    if (m_holdStoreReports)
        m_heldUnreadable = key;
    else
        showUnreadableDocument(key);
}

void ReportSheets::showUnreadableDocument(const QString &key)
{
    // The list starts empty this run.
    showError(QStringLiteral("Saved Test Cases Unreadable"),
              QStringLiteral("The saved test cases could not be read, so the list starts empty. A copy of them was "
                             "kept under the preference key ")
                  + quoted(key) + QStringLiteral(" in ") + m_parts.settings.fileName() + QLatin1Char('.'),
              true);
}

void ReportSheets::followDriver()
{
    connect(&m_parts.driver, &FlutterToolDriver::deviceListingFailed, this,
            [this](const QString &title, const QString &message) { showError(title, message, /*dismissible*/ false); });
}

void ReportSheets::followConnection()
{
    ConnectionController &controller = m_parts.connection;
    connect(&controller, &ConnectionController::progressStarted, this,
            [this](int attempt, const QString &title, const QString &message) {
                m_progressSheets.insert(attempt, openProgressSheet(m_parts.navigator, false));
                m_parts.progressOverlay.showOverlay({title, message, TevraTestsAnimations::tevratestsbanner4});
            });
    connect(&controller, &ConnectionController::progressSucceeded, this,
            [this](int, const QString &title, const QString &message) {
                m_parts.progressOverlay.showOverlay({title, message, TevraTestsAnimations::tevratestsconnectionbanner});
            });
    // Each attempt closes its own progress sheet rather than whatever is on
    // top: a sheet that opened above it meanwhile (a device listing error)
    // stays for the user to read, and the progress sheet, which cannot be
    // dismissed, never stays behind.
    connect(&controller, &ConnectionController::progressEnded, this, [this](int attempt) {
        int sheet = m_progressSheets.take(attempt);
        closeSheet(sheet);
    });
    connect(&controller, &ConnectionController::connectionFailed, this, [this](int attempt, const QString &text) {
        int sheet = m_progressSheets.take(attempt);
        closeSheet(sheet);
        showError(QString::fromLatin1(ConnectionController::kErrorTitle), text, false);
    });
}

void ReportSheets::showError(const QString &title, const QString &message, bool dismissible)
{
    openNotificationSheet(m_parts.navigator, m_parts.store, ErrorNotification{title, message}, dismissible);
}

void ReportSheets::closeSheet(int &sheetId)
{
    if (sheetId != 0)
        m_parts.navigator.closeSheet(std::exchange(sheetId, 0));
}

} // namespace tevra
