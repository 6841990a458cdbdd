// What a run costs the test case store, at 10 test cases of 1,000 steps (far
// above the limits, so that costs that grow with the store show):
//  - a step's status change on the UI thread (replace, select, list models),
//    beside its floor: the changed test case record alone;
//  - a save falling due (encoding and the preferences write), beside its
//    floor: a durable atomic write of the same bytes;
//  - how often a 20-step run, paced like the runner, writes the document.
#include <QCoreApplication>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <cstdio>

#include "app/Program.h"
#include "core/SettingsLimits.h"
#include "core/VirtualClock.h"
#include "core/SettingsStore.h"
#include "model/Combinations.h"
#include "model/StepForms.h"
#include "model/StoredDocument.h"
#include "PairedTiming.h"
#include "store/TestCaseFiles.h"
#include "store/TestCaseStore.h"

namespace {

using namespace tevra;
using namespace std::chrono_literals;

constexpr int kTestCases = 10;
constexpr int kStepsPerCase = 1000;

QList<TestStep> stepsOfEveryKind(int count)
{
    QList<TestStep> steps;
    while (steps.size() < count) {
        for (TevraTestAction action : allValues<TevraTestAction>()) {
            for (TevraTestElementType elementType : elementTypesFor(action)) {
                for (TevraTestCriteria criteria : criteriaFor(action, elementType)) {
                    StepDraft state;
                    state.action = action;
                    state.elementType = elementType;
                    state.criteria = criteria;
                    state.set(StepFieldId::key, QStringLiteral("someWidgetKey"));
                    state.set(StepFieldId::waitSeconds, 1.5);
                    if (steps.size() < count)
                        steps.append(buildNewStep(state));
                }
            }
        }
    }
    return steps;
}

struct LargeStore {
    QTemporaryDir dir;
    std::unique_ptr<Program> context;
    TestCaseStore *store = nullptr;

    explicit LargeStore(int stepsPerCase = kStepsPerCase)
    {
        QStandardPaths::setTestModeEnabled(true);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        context = std::make_unique<Program>(std::make_unique<VirtualClock>());
        QCoro::waitFor(context->settingsStore().load());
        store = &context->testCaseStore();
        const QList<TestStep> steps = stepsOfEveryKind(stepsPerCase);
        for (int i = 0; i < kTestCases; ++i)
            store->appendTestCase(TestCase(QString::number(i), QStringLiteral("Test case %1").arg(i),
                                           QStringLiteral("A description"), steps));
        store->selectTestCase(store->testCases()[4]);
        settle();
    }

    VirtualClock &clock() { return static_cast<VirtualClock &>(context->clock()); }

    // Lets a pending save fall due and reach the file.
    void settle()
    {
        clock().advance(TestCaseStore::kSaveDelay);
        QCoreApplication::processEvents();
    }
};

// The change itself, as the runner makes it; the write is only scheduled.
void BM_StepStatusChange(benchmark::State &state)
{
    LargeStore large;
    const TestCase selected = *large.store->selectedTestCase();
    const QString testCaseId = selected.testCaseId();
    const QString stepId = selected.steps()[kStepsPerCase / 2].stepId();
    bool running = false;
    {
        bench::PairedTiming timing(state);
        for (auto _ : state) {
            running = !running;
            const auto status = running ? TevraTestStepStatus::running : TevraTestStepStatus::success;
            timing.iteration([&] { large.store->setStepStatus(testCaseId, stepId, status); },
                             [&] {
                                 QList<TestStep> steps = selected.steps();
                                 steps[kStepsPerCase / 2] = steps[kStepsPerCase / 2].withStatus(status);
                                 const TestCase changed = selected.withSteps(std::move(steps));
                                 benchmark::DoNotOptimize(changed);
                             });
        }
    }
    large.settle();
}
BENCHMARK(BM_StepStatusChange)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A save falling due: the document encoded and written to the preferences
// file, beside a durable atomic write of the same bytes.
void BM_SaveFallingDue(benchmark::State &state)
{
    LargeStore large;
    const TestCase selected = *large.store->selectedTestCase();
    const QString stepId = selected.steps()[7].stepId();
    const QString floorPath = large.dir.filePath(QStringLiteral("floor.json"));
    bool running = false;
    std::size_t bytes = 0;
    {
        bench::PairedTiming timing(state);
        for (auto _ : state) {
            running = !running;
            state.PauseTiming();
            large.store->setStepStatus(selected.testCaseId(), stepId,
                                       running ? TevraTestStepStatus::running : TevraTestStepStatus::success);
            state.ResumeTiming();
            timing.iteration([&] { large.settle(); },
                             [&] {
                                 const std::string text = encodeDocument(large.store->testCases());
                                 bytes = text.size();
                                 QSaveFile file(floorPath);
                                 if (!file.open(QIODevice::WriteOnly)
                                     || file.write(text.data(), qint64(text.size())) != qint64(text.size())
                                     || !file.commit())
                                     state.SkipWithError("the floor's write failed");
                             });
        }
    }
    state.counters["document_bytes"] = double(bytes);
}
BENCHMARK(BM_SaveFallingDue)->UseManualTime()->Unit(benchmark::kMillisecond);

// A 20-step run paced like the runner (running, 1 s, success, 0.5 s; the
// case's success 1 s after the last step): how many documents it writes.
void BM_RunOfTwentySteps(benchmark::State &state)
{
    LargeStore large(20);
    int writes = 0;
    QObject::connect(large.store, &TestCaseStore::documentSaved, large.store, [&] { ++writes; });
    const TestCase selected = *large.store->selectedTestCase();
    const QString id = selected.testCaseId();
    const auto pass = [&](std::chrono::milliseconds span) {
        large.clock().advance(span);
        QCoreApplication::processEvents();
    };
    int runs = 0;
    for (auto _ : state) {
        for (const TestStep &step : selected.steps()) {
            large.store->setTestCaseStatus(id, TevraTestCaseStatus::running);
            large.store->setStepStatus(id, step.stepId(), TevraTestStepStatus::running);
            pass(1000ms);
            large.store->setStepStatus(id, step.stepId(), TevraTestStepStatus::success);
            if (step.stepId() == selected.steps().constLast().stepId()) {
                pass(1000ms);
                large.store->setTestCaseStatus(id, TevraTestCaseStatus::success);
            }
            pass(500ms);
        }
        large.settle();
        large.store->resetStatuses();
        ++runs;
    }
    state.counters["writes_per_run"] = double(writes) / runs;
    state.counters["target_writes"] = 21;
}
BENCHMARK(BM_RunOfTwentySteps)->Iterations(3)->Unit(benchmark::kMillisecond);

// Reading an exported file of a full test case back.
void BM_ImportFullTestCase(benchmark::State &state)
{
    const TestCase testCase(QStringLiteral("1"), QStringLiteral("Full"), QString(),
                            stepsOfEveryKind(SettingsLimits::kMaxStepsPerTestCase));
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
