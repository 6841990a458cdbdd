// What a run costs the test case store: each step's status change replaces
// one test case, updates the list models and writes the whole document. The
// store is full (10 test cases of 20 steps), the worst the limits allow.
#include <QCoreApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <qcoro/qcorotask.h>

#include "app/AppContext.h"
#include "app/settings/SettingsStore.h"
#include "model/Combinations.h"
#include "model/StepBuilder.h"
#include "store/TestCaseStore.h"
#include "store/TestCaseTransfer.h"

namespace {

using namespace tevra;

QList<TestStep> fullSteps()
{
    QList<TestStep> steps;
    while (steps.size() < TestCaseStore::maxStepsPerTestCase) {
        for (TevraTestAction action : allValues<TevraTestAction>()) {
            for (TevraTestElementType elementType : elementTypesFor(action)) {
                for (TevraTestCriteria criteria : criteriaFor(action, elementType)) {
                    StepEditorState state;
                    state.action = action;
                    state.elementType = elementType;
                    state.criteria = criteria;
                    state.keyText = QStringLiteral("someWidgetKey");
                    state.waitSeconds = 1.5;
                    if (steps.size() < TestCaseStore::maxStepsPerTestCase)
                        steps.append(buildNewStep(state));
                }
            }
        }
    }
    return steps;
}

struct FullStore {
    QTemporaryDir dir;
    std::unique_ptr<AppContext> context;
    TestCaseStore *store = nullptr;

    FullStore()
    {
        QStandardPaths::setTestModeEnabled(true);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        context = std::make_unique<AppContext>(std::make_unique<VirtualClock>());
        QCoro::waitFor(context->holder<SettingsStore>().load());
        store = &context->holder<TestCaseStore>();
        const QList<TestStep> steps = fullSteps();
        for (int i = 0; i < TestCaseStore::maxTestCases; ++i)
            store->appendTestCase(TestCase(QString::number(i), QStringLiteral("Test case %1").arg(i),
                                           QStringLiteral("A description"), steps));
        store->selectTestCase(store->testCases()[4]);
        QCoreApplication::processEvents();
    }
};

// The change itself: replace, select, models, encoding; the write is issued.
void BM_StepStatusChange(benchmark::State &state)
{
    FullStore full;
    const TestCase &selected = *full.store->selectedTestCase();
    const QString testCaseId = selected.testCaseId();
    const QString stepId = selected.steps()[7].stepId();
    bool running = false;
    for (auto _ : state) {
        running = !running;
        full.store->setStepStatus(testCaseId, stepId,
                                  running ? TevraTestStepStatus::running : TevraTestStepStatus::success);
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StepStatusChange)->Unit(benchmark::kMicrosecond);

// The same with the write reaching the preferences file.
void BM_StepStatusChangeWritten(benchmark::State &state)
{
    FullStore full;
    const TestCase &selected = *full.store->selectedTestCase();
    const QString testCaseId = selected.testCaseId();
    const QString stepId = selected.steps()[7].stepId();
    bool running = false;
    for (auto _ : state) {
        running = !running;
        full.store->setStepStatus(testCaseId, stepId,
                                  running ? TevraTestStepStatus::running : TevraTestStepStatus::success);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_StepStatusChangeWritten)->Unit(benchmark::kMicrosecond);

// Reading an exported file of a full test case back.
void BM_ImportFullTestCase(benchmark::State &state)
{
    const TestCase testCase(QStringLiteral("1"), QStringLiteral("Full"), QString(), fullSteps());
    const QByteArray file = QByteArray::fromStdString(exportText(testCase));
    for (auto _ : state)
        benchmark::DoNotOptimize(importedTestCase(file, {}));
}
BENCHMARK(BM_ImportFullTestCase)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
