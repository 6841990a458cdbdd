/*
 * Turns the page's requests into calls on the store, the runner, the dialogs and the reports, and
 * keeps little of its own beyond the run's progress text. State is read from those objects on
 * demand, so the constructor's connections must pass on their changes for the page to stay
 * current. A run of all test cases goes through a detached coroutine that hands the list to the
 * suite and shows a summary once results come back.
 */
#include "ui/testcases/TestCaseListScreen.h"

#include <QPointer>

#include "connection/ConnectivityStatus.h"
#include "core/Async.h"
#include "runner/SuiteRun.h"
#include "runner/TestRunner.h"
#include "store/TestCaseStore.h"
#include "ui/sheets/RunReportSheets.h"
#include "ui/controls/QmlBackends.h"
#include "ui/testcases/TestCaseActions.h"
#include "ui/testcases/TestCaseTransfer.h"

namespace tevra {

TestCaseListScreen::TestCaseListScreen(Parts parts) : m_parts(parts)
{
    connect(&m_parts.store, &TestCaseStore::testCasesChanged, this, &TestCaseListScreen::testCasesChanged);
    // The test case count also decides canRunAll, so a change to the list has to notify both
    // groups of properties.
    connect(&m_parts.store, &TestCaseStore::testCasesChanged, this, &TestCaseListScreen::runAllChanged);
    connect(&m_parts.suite, &SuiteRun::runningChanged, this, [this] {
        // The text is cleared before the signal goes out, so whoever reads it in response already
        // finds it empty.
        if (!m_parts.suite.isRunning())
            m_progress.clear();
        Q_EMIT runAllChanged();
    });
    connect(&m_parts.runner, &TestRunner::isRunningChanged, this, &TestCaseListScreen::runAllChanged);
    connect(&m_parts.connectivity, &CurrentConnectivity::changed, this, &TestCaseListScreen::runAllChanged);
    connect(&m_parts.suite, &SuiteRun::caseStarted, this, [this](const QString &testCaseId, int index, int total) {
        const auto testCase = m_parts.store.testCaseWithId(testCaseId);
        // The index counts from zero: index 1 of total 5 gives "Running 2 of 5". The title goes in
        // last, so a "%1" inside it is not taken for a placeholder. A test case no longer in the
        // store leaves the title blank.
        m_progress = QStringLiteral("Running %1 of %2: %3").arg(index + 1).arg(total).arg(testCase ? testCase->title() : QString());
        Q_EMIT runAllChanged();
    });
}

TestCaseListScreen *TestCaseListScreen::create(QQmlEngine *engine, QJSEngine *)
{
    return providedBackend<TestCaseListScreen>(engine);
}

TestCaseListModel *TestCaseListScreen::testCases() const
{
    return m_parts.store.testCaseModel();
}

int TestCaseListScreen::testCaseCount() const
{
    return m_parts.store.testCaseCount();
}

bool TestCaseListScreen::canAddTestCase() const
{
    return m_parts.store.canAddTestCase();
}

bool TestCaseListScreen::isRunningAll() const
{
    return m_parts.suite.isRunning();
}

bool TestCaseListScreen::canRunAll() const
{
    return m_parts.connectivity.isConnected() && m_parts.store.testCaseCount() > 0 && !m_parts.suite.isRunning()
        && !m_parts.runner.isRunning();
}

bool TestCaseListScreen::canExportReport() const
{
    return !m_parts.suite.isRunning() && !m_parts.suite.lastResults().isEmpty();
}

void TestCaseListScreen::runAll()
{
    if (!canRunAll())
        return;
    QList<TestCase> cases;
    // Statuses are reset before the suite starts, and the run gets its own list.
    for (const TestCase &testCase : m_parts.store.testCases()) {
        m_parts.store.resetStatusesWithId(testCase.testCaseId());
        cases.append(testCase);
    }
    // The lambda captures nothing because it is gone before the coroutine ends, while parameters
    // are kept in the coroutine's frame. The suite is held by reference and must outlive the run.
    startDetached([](QPointer<TestCaseListScreen> screen, SuiteRun &suite, QList<TestCase> all) -> QCoro::Task<> {
        const QList<CaseResult> results = co_await suite.run(std::move(all));
        // The screen may be destroyed during the run, which leaves the QPointer null; an empty
        // result list shows no summary.
        if (screen && !results.isEmpty())
            screen->m_parts.reports.showSuiteSummary(results);
    }(QPointer<TestCaseListScreen>(this), m_parts.suite, std::move(cases)));
}

void TestCaseListScreen::stopRunAll()
{
    m_parts.suite.stop();
}

void TestCaseListScreen::exportReport()
{
    if (canExportReport())
        m_parts.reports.exportReport(m_parts.suite.lastResults());
}

void TestCaseListScreen::addTestCase()
{
    if (canAddTestCase())
        openAddTestCaseDialog(m_parts.navigator, m_parts.store);
}

void TestCaseListScreen::importTestCase()
{
    m_parts.transfer.importTestCase();
}

void TestCaseListScreen::openTestCase(const QString &testCaseId)
{
    // The member function hides the free function of the same name, hence the qualified call.
    if (const auto testCase = m_parts.store.testCaseWithId(testCaseId))
        tevra::openTestCase(m_parts.navigator, m_parts.store, *testCase);
}

void TestCaseListScreen::editTestCase(const QString &testCaseId)
{
    if (const auto testCase = m_parts.store.testCaseWithId(testCaseId))
        openEditTestCaseDialog(m_parts.navigator, m_parts.store, *testCase);
}

void TestCaseListScreen::deleteTestCase(const QString &testCaseId)
{
    if (const auto testCase = m_parts.store.testCaseWithId(testCaseId))
        confirmTestCaseDeletion(m_parts.navigator, m_parts.store, *testCase);
}

void TestCaseListScreen::exportTestCase(const QString &testCaseId)
{
    m_parts.transfer.exportTestCaseWithId(testCaseId);
}

} // namespace tevra
