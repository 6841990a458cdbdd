// Recording throughput of the log store with console output going to
// /dev/null, and resident memory before and after the history bound.
#include <QCoreApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <cstdio>
#include <fstream>

#include <qcoro/qcorotask.h>

#include "app/AppContext.h"
#include "app/settings/SettingHolders.h"
#include "app/settings/SettingsStore.h"
#include "logging/LogStore.h"

namespace {

void BM_RecordEntries(benchmark::State &state)
{
    tevra::bench::LoggingContext logging(std::make_unique<tevra::VirtualClock>());
    auto &store = logging.context.holder<tevra::LogStore>();

    const auto entries = state.range(0);
    double afterBound = 0;
    for (auto _ : state) {
        for (int64_t i = 0; i < entries; ++i) {
            store.addEntry(tevra::stepEntry(QStringLiteral("Executing step %1: tap on button (key: submit)").arg(i)));
            // A running app turns its event loop between bursts; so does this,
            // delivering the queued announcements.
            if (i % 1000 == 999)
                QCoreApplication::processEvents();
            if (i == 2 * tevra::LogStore::kCapacity)
                afterBound = tevra::bench::residentMegabytes();
        }
        QCoreApplication::processEvents();
    }
    state.counters["entries_per_s"] = benchmark::Counter(double(entries), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["rss_mb_after_bound"] = afterBound;
    state.counters["rss_mb_at_end"] = tevra::bench::residentMegabytes();
}
BENCHMARK(BM_RecordEntries)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
