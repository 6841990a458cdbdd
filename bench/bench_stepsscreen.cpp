// The test case details page with 100 steps (more than the editor allows;
// imports can bring that many) on screen: the cost of one drawn frame while
// scrolling, of a drag-and-drop reorder reaching the screen, and of a step's
// status change during a run (with how many rows the view was told about).
// Runs the real page headless.
//
//   QT_QPA_PLATFORM=offscreen ./bench/bench_stepsscreen

#include <QApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "ScreenBenchmarks.h"

#include <qcoro/qcorotask.h>

#include "app/AppRuntime.h"
#include "app/Startup.h"
#include "app/Program.h"
#include "core/Clock.h"
#include "core/VirtualClock.h"
#include "core/SettingsStore.h"
#include "model/StepForms.h"
#include "store/TestCaseStore.h"
#include "ui/controls/AnimationRuntime.h"
#include "ui/shell/RootNavigator.h"

namespace {

// Also sets the keys of the steps, button_0 to button_99.
constexpr int kSteps = 100;

// Searches depth first through the visual children, testing the item itself before its
// descendants, so the first match in that order wins. Returns null when no item carries the name.
QQuickItem *findItem(QQuickItem *item, const QString &name)
{
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

// Builds the page once for the benchmarks to share. The order matters: settings are loaded and the
// test case is stored and selected before the window exists, and the page is opened only after
// startup reports that it is running.
struct OpenDetailsScreen {
    static tevra::ProgramOptions options()
    {
        tevra::ProgramOptions chosen;
        chosen.clock = std::make_unique<tevra::VirtualClock>();
        chosen.startup = tevra::StartupOptions{tevra::ServiceOptions{}, QUrl()};
        return chosen;
    }

    OpenDetailsScreen() : context(options())
    {
        QCoro::waitFor(context.settingsStore().load());
        QCoro::waitFor(context.animationRuntime().initialize());
        tevra::StepDraft tap;
        tap.action = tevra::TevraTestAction::tap;
        tap.elementType = tevra::TevraTestElementType::button;
        tap.criteria = tevra::TevraTestCriteria::key;
        QList<tevra::TestStep> steps;
        // One draft serves every step; only its key changes between builds.
        for (int i = 0; i < kSteps; ++i) {
            tap.set(tevra::StepFieldId::key, QStringLiteral("button_%1").arg(i));
            steps << tevra::buildNewStep(tap);
        }
        const tevra::TestCase testCase(QStringLiteral("case-1"), QStringLiteral("Long import"), QString(), steps);
        store().appendTestCase(testCase);
        store().selectTestCase(testCase);

        runtime = std::make_unique<tevra::AppRuntime>(context);
        runtime->load();
        runtime->window()->resize(1200, 800);
        runtime->window()->show();
        context.appStartup().start();
        // start() need not finish the startup by itself, so events are pumped until it has.
        while (!context.appStartup().isRunning())
            QCoreApplication::processEvents();
        context.rootNavigator().go(QStringLiteral("/testcasedetails"));
        // Draws repeatedly so that the page is built and laid out before the list is looked up.
        for (int i = 0; i < 50; ++i)
            settle();
        // The benchmarks use the list without a null check, so a page without it ends the program
        // here.
        list = findItem(runtime->window()->contentItem(), QStringLiteral("stepList"));
        if (!list)
            qFatal("the step list is not on screen");
    }

    tevra::TestCaseStore &store() { return context.testCaseStore(); }

    // Lets the view take in the change and draw it.
    void settle()
    {
        // Pending events go first so that the grab shows their effect. grabWindow() renders at
        // once and returns the image, so a measured frame includes reading the pixels back.
        QCoreApplication::processEvents();
        runtime->window()->grabWindow();
    }

    // Declared before the runtime, which is built on it, so that the runtime is destroyed first.
    tevra::Program context;
    std::unique_ptr<tevra::AppRuntime> runtime;
    // Not owned; it lives in the item tree of the runtime's window.
    QQuickItem *list = nullptr;
};

// Must point to a built screen before a benchmark body runs, since they all dereference it
// unchecked.
OpenDetailsScreen *screen = nullptr;

void BM_ScrollFrame(benchmark::State &state)
{
    // The largest contentY that still fills the view. With 8000 of content and a height of 700 it
    // is 7300: y climbs by 90 to 7290, the next step would pass the end, so the direction turns
    // and y becomes 7200.
    const qreal end = screen->list->property("contentHeight").toReal() - screen->list->height();
    qreal y = 0;
    qreal step = 90;
    for (auto _ : state) {
        if (y + step > end || y + step < 0)
            step = -step;
        y += step;
        screen->list->setProperty("contentY", y);
        screen->settle();
    }
}
BENCHMARK(BM_ScrollFrame)->Unit(benchmark::kMillisecond);

void BM_ReorderFrame(benchmark::State &state)
{
    // Starts from the top, so that the moved rows are among those drawn.
    screen->list->setProperty("contentY", 0);
    screen->settle();
    for (auto _ : state) {
        // The first row dropped below the third, as a short drag does.
        screen->store().moveStep(0, 3);
        screen->settle();
    }
}
BENCHMARK(BM_ReorderFrame)->Unit(benchmark::kMillisecond);

void BM_StatusChangeFrame(benchmark::State &state)
{
    auto *model = screen->store().stepModel();
    qint64 rowsTold = 0;
    qint64 changes = 0;
    const auto connection = QObject::connect(model, &QAbstractItemModel::dataChanged,
                                             [&](const QModelIndex &from, const QModelIndex &to) {
                                                 // Both ends of the range are included: a signal from
                                                 // row 3 to row 3 counts as one row.
                                                 rowsTold += to.row() - from.row() + 1;
                                             });
    const QString id = screen->store().selectedTestCaseId();
    int row = 0;
    for (auto _ : state) {
        // Read again on each pass, because the status set by an earlier pass decides the next one.
        const QList<tevra::TestStep> steps = screen->store().selectedTestCase()->steps();
        // Cycles through the first eight steps. A running step becomes a success and any other
        // becomes running, so each call is a real change.
        const QString stepId = steps.at(row % 8).stepId();
        const bool running = steps.at(row % 8).status() != tevra::TevraTestStepStatus::running;
        screen->store().setStepStatus(id, stepId, running ? tevra::TevraTestStepStatus::running
                                                          : tevra::TevraTestStepStatus::success);
        ++changes;
        ++row;
        screen->settle();
    }
    QObject::disconnect(connection);
    // Ten changes that each announce one row give 1.0; announcing the whole list each time would
    // give 100. The lower bound of 1 avoids dividing by zero.
    state.counters["rowsPerChange"] = double(rowsTold) / double(std::max<qint64>(changes, 1));
}
BENCHMARK(BM_StatusChangeFrame)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return tevra::bench::runScreenBenchmarks(argc, argv, screen);
}
