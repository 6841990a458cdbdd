// The logs screen with a full history (1,000 entries) on screen: the cost of
// one new entry reaching the visible list, and of refiltering on a search
// keystroke. Runs the real page headless.
//
//   QT_QPA_PLATFORM=offscreen ./bench/bench_logsscreen

#include <QApplication>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "ScreenBenchmarks.h"

#include <qcoro/qcorotask.h>

#include "app/AppRuntime.h"
#include "app/Program.h"
#include "core/LoggingEnabled.h"
#include "core/VirtualClock.h"
#include "core/SettingsStore.h"
#include "logging/LogStore.h"
#include "ui/controls/AnimationRuntime.h"
#include "ui/logs/LogsScreen.h"
#include "ui/shell/RootNavigator.h"

namespace {

struct OpenLogsScreen {
    OpenLogsScreen() : context(std::make_unique<tevra::VirtualClock>())
    {
        QCoro::waitFor(context.settingsStore().load());
        context.loggingEnabled().toggle();
        store().setConsoleWriter([](std::string_view) {});
        for (int i = 0; i < tevra::LogStore::kCapacity; ++i)
            store().addEntry(tevra::stepEntry(QStringLiteral("Executing Step %1: Tap Button With Key login").arg(i)));
        QCoro::waitFor(context.animationRuntime().initialize());
        runtime = std::make_unique<tevra::AppRuntime>(context);
        runtime->load();
        context.rootNavigator().go(QStringLiteral("/logs"));
        settle();
    }

    tevra::LogStore &store() { return context.logStore(); }

    // Lets the view take in the change and draw it.
    void settle()
    {
        QCoreApplication::processEvents();
        runtime->window()->grabWindow();
    }

    tevra::Program context;
    std::unique_ptr<tevra::AppRuntime> runtime;
};

OpenLogsScreen *screen = nullptr;

void BM_RefilterOnAKeystroke(benchmark::State &state)
{
    auto &search = screen->context.logsScreen();
    bool narrow = false;
    for (auto _ : state) {
        narrow = !narrow;
        search.editSearch(narrow ? QStringLiteral("step 9") : QStringLiteral("step "));
        QCoreApplication::processEvents();
    }
    // How many rows the narrower search leaves, to show the filter did work.
    search.editSearch(QStringLiteral("step 9"));
    state.counters["rows"] = screen->context.logsScreen().visibleLogEntries().count();
    search.editSearch(QString());
}
BENCHMARK(BM_RefilterOnAKeystroke)->Unit(benchmark::kMillisecond);

void BM_AddEntryToTheVisibleList(benchmark::State &state)
{
    int n = 0;
    for (auto _ : state) {
        screen->store().addEntry(tevra::connectionEntry(QStringLiteral("Connected %1").arg(++n)));
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_AddEntryToTheVisibleList)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return tevra::bench::runScreenBenchmarks(argc, argv, screen);
}
