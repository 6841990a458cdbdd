/*
 * Decides whether a test case passed and adds the results of a run up into the counts and texts of
 * its summary.
 */
#include "runner/RunReport.h"

#include <algorithm>

namespace tevra {

// Skipped steps do not count against a test case: one whose steps were all skipped passes, unless
// error or failure is set.
bool CaseResult::passed() const
{
    return !error && !failure
        && std::none_of(steps.cbegin(), steps.cend(), [](const StepResult &step) { return step.kind == StepResult::Kind::failed; });
}

QString RunSummary::casesText() const
{
    return QStringLiteral("%1 passed, %2 failed").arg(casesPassed).arg(casesFailed);
}

QString RunSummary::stepsText() const
{
    return QStringLiteral("%1 passed, %2 failed, %3 skipped").arg(stepsPassed).arg(stepsFailed).arg(stepsSkipped);
}

RunSummary summarizeRun(const QList<CaseResult> &cases)
{
    RunSummary summary;
    for (const CaseResult &result : cases) {
        if (result.passed()) {
            ++summary.casesPassed;
        } else {
            ++summary.casesFailed;
            // Counted in addition to casesFailed, not instead of it, so cases() must not add
            // casesNotRun.
            if (result.error)
                ++summary.casesNotRun;
        }
        for (const StepResult &step : result.steps) {
            switch (step.kind) {
            case StepResult::Kind::passed:
                ++summary.stepsPassed;
                break;
            case StepResult::Kind::failed:
                ++summary.stepsFailed;
                break;
            case StepResult::Kind::skipped:
                ++summary.stepsSkipped;
                break;
            }
        }
        // A negative time counts as zero and cannot shorten the total.
        summary.seconds += std::max(result.seconds, 0.0);
    }
    return summary;
}

} // namespace tevra
