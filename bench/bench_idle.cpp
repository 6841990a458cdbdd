// What the application costs while nothing happens: frames rendered and CPU
// used over 5 idle seconds with the shell shown (a first run: the test case
// list, the consent sheet over it), once the entrances have settled. Then,
// with a run's sheet open, whose scene loops: the same shown (frames
// expected), minimised and hidden (none expected). Recording on a test
// case's page while it waits for a tap in the app (demo-target, headless)
// expects none either. The floor is a bare Qt
// Quick window showing a rectangle, measured in the same process right
// after. Runs the real start-up on the real clock.
//
//   QT_QPA_PLATFORM=offscreen ./bench/bench_idle

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <functional>

#include "app/AppRuntime.h"
#include "app/Startup.h"
#include "app/Program.h"
#include "BenchSupport.h"
#include "ProgramRun.h"
#include "runner/StepRecorder.h"
#include "store/TestCaseStore.h"
#include "ui/sheets/NotificationSheets.h"
#include "ui/shell/RootNavigator.h"

namespace {

constexpr int kIdleMilliseconds = 5000;
// After the shell appears: the bottom bar's entrance, the consent sheet a
// second later with its entrance and scene, the list's first appearance.
constexpr int kSettleMilliseconds = 10000;

double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

void wait(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

struct Idle {
    int frames = 0;
    double cpuPercent = 0;
};

// Frames `window` swaps and the process's CPU over the idle span.
Idle measureIdle(QQuickWindow &window)
{
    int frames = 0;
    const auto counter = QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] { ++frames; });
    QElapsedTimer wall;
    wall.start();
    const double cpuStart = processCpuSeconds();
    wait(kIdleMilliseconds);
    const double cpu = processCpuSeconds() - cpuStart;
    QObject::disconnect(counter);
    return {frames, 100.0 * cpu / (double(wall.elapsed()) / 1000.0)};
}

void printComparison(const char *what, const Idle &figure, const Idle &floor)
{
    std::printf("%-36s frames %5d (floor %d, target 0)   CPU %6.2f%% of a core (floor %.2f%%, ratio %.1f, target < 1%%)\n",
                what, figure.frames, floor.frames, figure.cpuPercent, floor.cpuPercent,
                floor.cpuPercent > 0 ? figure.cpuPercent / floor.cpuPercent : 0.0);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    tevra::bench::ProgramRun program(application);
    tevra::Program &context = *program.context;
    tevra::AppRuntime &runtime = *program.runtime;
    if (!runtime.load())
        return 1;
    QQuickWindow *window = runtime.window();
    context.appStartup().start();

    tevra::RootNavigator &navigator = context.rootNavigator();
    QElapsedTimer waited;
    waited.start();
    while (navigator.rootPage() != QLatin1StringView("shell")) {
        if (waited.elapsed() > 20000) {
            std::fprintf(stderr, "the shell did not appear within 20 s\n");
            return 1;
        }
        wait(50);
    }
    wait(kSettleMilliseconds);
    const Idle shown = measureIdle(*window);

    Idle recording;
    {
        tevra::bench::ConnectedDemoTarget target(context);
        tevra::TestCaseStore &store = context.testCaseStore();
        store.selectTestCase(store.addTestCase(QStringLiteral("Recorded"), QString()));
        navigator.go(QString::fromLatin1(tevra::RootNavigator::kTestCaseDetails));
        tevra::StepRecorder &recorder = context.stepRecorder();
        recorder.start();
        waited.restart();
        while (recorder.state() != tevra::StepRecorder::State::waiting) {
            if (waited.elapsed() > 20000) {
                std::fprintf(stderr, "recording did not start within 20 s: %s\n", qPrintable(recorder.message()));
                return 1;
            }
            wait(50);
        }
        // The page's and the panel's entrances.
        wait(8000);
        recording = measureIdle(*window);
        recorder.stop();
        navigator.go(QString::fromLatin1(tevra::RootNavigator::kTestCaseList));
        wait(1000);
    }

    tevra::openRunningTestsSheet(context.rootNavigator(), [] {});
    wait(1000);
    const Idle looping = measureIdle(*window);
    window->showMinimized();
    wait(500);
    const Idle minimised = measureIdle(*window);
    window->hide();
    wait(500);
    const Idle hidden = measureIdle(*window);

    // The floor: a bare window in the same process and display.
    QQuickWindow bare;
    bare.resize(window->size());
    auto *rectangle = new QQuickItem(bare.contentItem());
    rectangle->setSize(window->size());
    bare.setColor(Qt::white);
    bare.show();
    wait(1000);
    const Idle floor = measureIdle(bare);

    std::printf("over %d idle seconds:\n", kIdleMilliseconds / 1000);
    printComparison("shell shown, after the entrances", shown, floor);
    printComparison("recording, waiting for a tap", recording, floor);
    printComparison("run's sheet shown (loops, not idle)", looping, floor);
    printComparison("run's sheet, window minimised", minimised, floor);
    printComparison("run's sheet, window hidden", hidden, floor);
    return 0;
}
