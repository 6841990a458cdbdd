/*
 * Follows a TestRunner through its signals and keeps one CaseRun per test case id, from which the
 * lookups and caseResult() answer. runStarted creates the entry, the step signals fill it, and
 * runFinished sets its time. Step signals for a test case without an entry are dropped, so the
 * start has to come first. The changed signal goes out after the stored data has been updated, so
 * a receiver can read the new state at once.
 */
#include "runner/RunResults.h"

#include <algorithm>
#include <utility>

#include "model/DisplayText.h"
#include "model/Enums.h"
#include "runner/TestRunner.h"

namespace tevra {

using namespace std::chrono;

QString stepName(const TestStep &step)
{
    QString name = nameOf(step.action()) + QStringLiteral(" on ") + nameOf(step.elementType());
    if (step.subject())
        name += QStringLiteral(" (") + subjectText(step.subject()) + QLatin1Char(')');
    return name;
}

// The clock is kept by reference and must outlive this object. The connections use `this` as their
// context, so they end with it.
RunResults::RunResults(TestRunner &runner, Clock &clock) : m_clock(clock)
{
    connect(&runner, &TestRunner::runStarted, this, [this](const TestCase &testCase, const RunScope &scope) {
        CaseRun run;
        // The calendar time is for the report only; the run's length is measured with m_clock,
        // from startedAt to the time at runFinished.
        run.started = QDateTime::currentDateTimeUtc();
        run.startedAt = m_clock.now();
        // A part run keeps what the steps outside it did last.
        if (const auto earlier = m_runs.constFind(testCase.testCaseId()); !scope.whole() && earlier != m_runs.cend()) {
            run.steps = earlier->steps;
            const QList<TestStep> &steps = testCase.steps();
            // scope.last is itself part of the run, hence the + 1, and the end is cut to the
            // number of steps. With first 2 and last 4, steps 2, 3 and 4 of ten lose their old
            // outcome; of four steps, only 2 and 3 do.
            const qsizetype end = scope.last ? std::min<qsizetype>(*scope.last + 1, steps.size()) : steps.size();
            for (qsizetype i = scope.first; i < end; ++i)
                run.steps.remove(steps[i].stepId());
        }
        // The new entry has no `took` yet, so runTime() gives none until the run has finished.
        m_runs.insert(testCase.testCaseId(), std::move(run));
        Q_EMIT changed(testCase.testCaseId());
    });
    connect(&runner, &TestRunner::stepSkipped, this, [this](const QString &caseId, const QString &stepId) {
        // The reason goes into the field for the failure text, which caseResult() passes on as the
        // step's message.
        record(caseId, stepId, {StepResult::Kind::skipped, milliseconds{0}, QStringLiteral("disabled"), {}});
    });
    connect(&runner, &TestRunner::stepPassed, this, [this](const QString &caseId, const QString &stepId, milliseconds took) {
        record(caseId, stepId, {StepResult::Kind::passed, took, {}, {}});
    });
    connect(&runner, &TestRunner::stepFailed, this,
            [this](const QString &caseId, const QString &stepId, const StepFailure &failure, milliseconds took) {
                record(caseId, stepId, {StepResult::Kind::failed, took, failure.text, {}});
            });
    // Has to arrive after stepFailed: the path is added to an outcome that is already there, and a
    // later record() for the step would replace that outcome, path included.
    connect(&runner, &TestRunner::stepScreenshotTaken, this,
            [this](const QString &caseId, const QString &stepId, const QString &path) {
                const auto run = m_runs.find(caseId);
                if (run == m_runs.end())
                    return;
                const auto step = run->steps.find(stepId);
                if (step == run->steps.end())
                    return;
                step->screenshot = path;
                Q_EMIT changed(caseId);
            });
    connect(&runner, &TestRunner::runFinished, this, [this, &runner](const QString &caseId, TestRunner::Outcome outcome) {
        // A part run that found its step gone ran nothing: what the steps
        // did before still holds.
        if (outcome == TestRunner::Outcome::noSteps && !runner.scope().whole())
            return;
        if (outcome == TestRunner::Outcome::noSteps) {
            // A fresh entry, whether or not there was one before, so no outcomes of earlier steps
            // remain. The zero time marks the run as ended.
            CaseRun run;
            run.started = QDateTime::currentDateTimeUtc();
            run.took = milliseconds{0};
            run.noSteps = true;
            m_runs.insert(caseId, std::move(run));
        } else if (const auto run = m_runs.find(caseId); run != m_runs.end()) {
            run->took = duration_cast<milliseconds>(m_clock.now() - run->startedAt);
        } else {
            return;
        }
        Q_EMIT changed(caseId);
    });
    connect(&runner, &TestRunner::aborted, this, &RunResults::forget);
}

void RunResults::record(const QString &testCaseId, const QString &stepId, StepOutcome outcome)
{
    const auto run = m_runs.find(testCaseId);
    if (run == m_runs.end())
        return;
    run->steps.insert(stepId, std::move(outcome));
    Q_EMIT changed(testCaseId);
}

std::optional<RunResults::StepOutcome> RunResults::step(const QString &testCaseId, const QString &stepId) const
{
    const auto run = m_runs.constFind(testCaseId);
    if (run == m_runs.cend())
        return std::nullopt;
    const auto step = run->steps.constFind(stepId);
    if (step == run->steps.cend())
        return std::nullopt;
    return *step;
}

std::optional<milliseconds> RunResults::runTime(const QString &testCaseId) const
{
    const auto run = m_runs.constFind(testCaseId);
    return run == m_runs.cend() ? std::nullopt : run->took;
}

// Signals only when there was something to remove.
void RunResults::forget(const QString &testCaseId)
{
    if (m_runs.remove(testCaseId) > 0)
        Q_EMIT changed(testCaseId);
}

// Walks the steps of the given test case, not the recorded outcomes: an outcome whose step is gone
// is left out, and a step without an outcome appears as skipped.
CaseResult RunResults::caseResult(const TestCase &testCase, const QString &source) const
{
    CaseResult result;
    result.title = testCase.title();
    result.source = source.isEmpty() ? QStringLiteral("stored: ") + testCase.title() : source;
    const auto run = m_runs.constFind(testCase.testCaseId());
    if (run == m_runs.cend()) {
        result.error = QStringLiteral("Not run.");
        for (const TestStep &step : testCase.steps())
            result.steps.append({stepName(step), StepResult::Kind::skipped, 0, QStringLiteral("not run")});
        return result;
    }
    result.started = run->started;
    // The time is kept in milliseconds and reported in seconds: 1500 becomes 1.5. A run without an
    // end reports 0.
    result.seconds = run->took ? double(run->took->count()) / 1000.0 : 0.0;
    if (run->noSteps) {
        result.failure = QStringLiteral("Test Case has no steps.");
        return result;
    }
    // Position from 0 of the first failed step, or -1. If the third step fails it is 2, and later
    // steps without an outcome say "not run: step 3 failed".
    int failedAt = -1;
    for (const TestStep &step : testCase.steps()) {
        StepResult entry{stepName(step), StepResult::Kind::skipped, 0, QStringLiteral("not run")};
        if (const auto outcome = run->steps.constFind(step.stepId()); outcome != run->steps.cend()) {
            entry.kind = outcome->kind;
            entry.seconds = double(outcome->took.count()) / 1000.0;
            entry.message = outcome->failure;
            entry.screenshot = outcome->screenshot;
            if (outcome->kind == StepResult::Kind::failed && failedAt < 0)
                failedAt = int(result.steps.size());
        } else if (failedAt >= 0) {
            entry.message = QStringLiteral("not run: step %1 failed").arg(failedAt + 1);
        } else if (!step.enabled()) {
            entry.message = QStringLiteral("disabled");
        }
        result.steps.append(entry);
    }
    // Without `took`, runFinished has not come for this run. Setting a failure keeps
    // CaseResult::passed() from being true on the steps seen so far; a failed step already does
    // that by itself.
    if (failedAt < 0 && !run->took)
        result.failure = QStringLiteral("The run ended without a result.");
    return result;
}

} // namespace tevra
