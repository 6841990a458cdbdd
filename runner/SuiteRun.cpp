/*
 * Runs test cases in turn through the runner and reads each result back from the shared
 * RunResults. stop only raises a flag and aborts the runner; the loop in run, a coroutine waiting
 * for each case, acts on both. A failing case does not end the loop.
 */
#include "runner/SuiteRun.h"

#include <QPointer>

#include <utility>

#include "runner/FailureScreenshots.h"
#include "runner/RunResults.h"
#include "runner/TestRunner.h"

namespace tevra {

SuiteRun::SuiteRun(TestRunner &runner, RunResults &results, FailureScreenshots *screenshots)
    : m_runner(runner), m_results(results), m_screenshots(screenshots)
{
}

void SuiteRun::setRunning(bool running)
{
    if (std::exchange(m_running, running) != running)
        Q_EMIT runningChanged();
}

void SuiteRun::stop()
{
    if (!m_running)
        return;
    // Raised before the abort, so the loop lists the remaining cases as not run.
    m_stopRequested = true;
    if (m_runner.isRunning())
        m_runner.abort();
}

QCoro::Task<QList<CaseResult>> SuiteRun::run(QList<TestCase> cases)
{
    if (m_running)
        co_return {};
    QPointer<SuiteRun> self(this);
    m_stopRequested = false;
    setRunning(true);
    if (m_screenshots)
        m_screenshots->beginBatch();
    QList<CaseResult> results;
    const int total = int(cases.size());
    for (int index = 0; index < total; ++index) {
        // Results an earlier run left would make the runner pass over steps.
        const TestCase testCase = cases[index].withoutResults();
        // Done before the stop check, so a case not run carries no earlier results.
        m_results.forget(testCase.testCaseId());
        if (m_stopRequested) {
            CaseResult notRun = m_results.caseResult(testCase);
            notRun.error = QStringLiteral("Not run: the run was stopped.");
            results.append(std::move(notRun));
            continue;
        }
        Q_EMIT caseStarted(testCase.testCaseId(), index, total);
        std::optional<TestRunner::Outcome> outcome;
        QString failure;
        try {
            outcome = co_await m_runner.runTestCase(testCase);
        } catch (const std::exception &error) {
            failure = QStringLiteral("The run failed: ") + QString::fromUtf8(error.what());
        }
        // `results` is a local, so it can be returned after the suite was deleted.
        if (!self)
            co_return results;
        CaseResult result = m_results.caseResult(testCase);
        if (outcome == TestRunner::Outcome::aborted) {
            result.error = QStringLiteral("Stopped before it ended.");
        } else if (!failure.isEmpty()) {
            // Cleared so that the exception's text stands alone, as the failure.
            result.error.reset();
            result.failure = failure;
        }
        results.append(std::move(result));
    }
    // Stored before the signals below, so their slots find this run in lastResults.
    m_last = results;
    if (m_screenshots)
        m_screenshots->endBatch();
    setRunning(false);
    Q_EMIT finished(summarizeRun(results));
    co_return results;
}

} // namespace tevra
