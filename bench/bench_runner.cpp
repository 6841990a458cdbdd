// A run of a 20-step test case against demo-target on the real clock. The
// runner's fixed pauses (1 s before and 0.5 s after each step, 1 s after
// the last, 125 ms before the success flag) are subtracted from the wall
// time; what is left, per step, is what the runner, the store, the log and
// the command round trip add on top.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <cstdio>

#include <qcoro/qcorotask.h>

#include "app/AppRuntime.h"
#include "connection/VmServiceSession.h"
#include "app/Program.h"
#include "core/SettingsStore.h"
#include "logging/LogStore.h"
#include "model/StepForms.h"
#include "runner/TestRunner.h"
#include "store/TestCaseStore.h"
#include "ui/testcases/RunSucceeded.h"

namespace {

constexpr int kSteps = 20;
constexpr double kFixedPausesMs = kSteps * (1000.0 + 500.0) + 1000.0 + 125.0;

// Alternating kinds of command, all of which pass on the demo screen.
QList<tevra::TestStep> commandSteps()
{
    using namespace tevra;
    QList<TestStep> steps;
    for (int i = 0; i < kSteps; ++i) {
        StepDraft state;
        state.criteria = TevraTestCriteria::key;
        if (i % 2 == 0) {
            state.action = TevraTestAction::tap;
            state.elementType = TevraTestElementType::button;
            state.set(StepFieldId::key, QStringLiteral("increment_button"));
        } else {
            state.action = TevraTestAction::verify;
            state.elementType = TevraTestElementType::text;
            state.set(StepFieldId::key, QStringLiteral("title_text"));
            state.set(StepFieldId::verifyCondition, nameOf(TestStepVerifyElementOption::hasContent));
            state.set(StepFieldId::verifyContent, QStringLiteral("Demo Shop"));
        }
        steps << buildNewStep(state);
    }
    return steps;
}

void BM_RunOverheadPerStep(benchmark::State &state)
{
    // The real clock: the pauses are part of the wall time measured.
    tevra::bench::LoggingContext logging(nullptr);
    tevra::Program &context = logging.context;
    // The store's records and the sheets the app shows along the run are
    // part of its cost: the program follows the runner as the app does.
    tevra::bench::ConnectedDemoTarget target(context);

    auto &store = context.testCaseStore();
    const tevra::TestCase testCase(QStringLiteral("bench-case"), QStringLiteral("Twenty commands"), QString(),
                                   commandSteps());
    store.appendTestCase(testCase);
    auto &runner = context.testRunner();
    const tevra::TestCase toRun = testCase.withoutResults();

    double worstPerStepMs = 0;
    double totalOverheadMs = 0;
    int runs = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        store.selectTestCaseWithId(testCase.testCaseId());
        store.resetStatuses();
        timer.start();
        QCoro::waitFor(runner.runTestCase(toRun));
        const double elapsedMs = double(timer.nsecsElapsed()) / 1e6;
        state.SetIterationTime(elapsedMs / 1000.0);
        if (!context.runSucceeded().value())
            state.SkipWithError("the run did not pass");
        const double perStep = (elapsedMs - kFixedPausesMs) / kSteps;
        worstPerStepMs = std::max(worstPerStepMs, perStep);
        totalOverheadMs += elapsedMs - kFixedPausesMs;
        ++runs;
    }
    state.counters["overhead_ms_per_step"] = totalOverheadMs / runs / kSteps;
    state.counters["worst_run_ms_per_step"] = worstPerStepMs;
    state.counters["fixed_pauses_ms"] = kFixedPausesMs;
}
BENCHMARK(BM_RunOverheadPerStep)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
