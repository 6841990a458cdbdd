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
#include "core/AppContext.h"
#include "core/SettingHolders.h"
#include "core/SettingsStore.h"
#include "logging/LogStore.h"
#include "ui/controls/AnimationRuntime.h"
#include "ui/logs/LogsScreen.h"
#include "ui/shell/RootNavigator.h"

namespace {

struct OpenLogsScreen {
    OpenLogsScreen() : context(std::make_unique<tevra::VirtualClock>())
    {
        QCoro::waitFor(context.holder<tevra::SettingsStore>().load());
        context.holder<tevra::LoggingEnabled>().toggle();
        store().setConsoleWriter([](std::string_view) {});
        for (int i = 0; i < tevra::LogStore::kCapacity; ++i)
            store().addEntry(tevra::stepEntry(QStringLiteral("Executing Step %1: Tap Button With Key login").arg(i)));
        QCoro::waitFor(context.holder<tevra::AnimationRuntime>().initialize());
        runtime = std::make_unique<tevra::AppRuntime>(context);
        runtime->load();
        context.holder<tevra::RootNavigator>().go(QStringLiteral("/logs"));
        settle();
    }

    tevra::LogStore &store() { return context.holder<tevra::LogStore>(); }

    // Lets the view take in the change and draw it.
    void settle()
    {
        QCoreApplication::processEvents();
        runtime->window()->grabWindow();
    }

    tevra::AppContext context;
    std::unique_ptr<tevra::AppRuntime> runtime;
};

OpenLogsScreen *screen = nullptr;

void BM_RefilterOnAKeystroke(benchmark::State &state)
{
    auto &search = screen->context.holder<tevra::LogSearchText>();
    bool narrow = false;
    for (auto _ : state) {
        narrow = !narrow;
        search.edit(narrow ? QStringLiteral("step 9") : QStringLiteral("step "));
        QCoreApplication::processEvents();
    }
    // How many rows the narrower search leaves, to show the filter did work.
    search.edit(QStringLiteral("step 9"));
    state.counters["rows"] = screen->context.holder<tevra::VisibleLogEntries>().count();
    search.edit(QString());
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
