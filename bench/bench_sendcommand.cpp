// Round trips of step commands to demo-target over loopback: the median and
// 99th percentile of 10,000 sendCommand calls, one at a time as the runner
// sends them, with test logging on, and resident memory along the way.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <vector>

#include <qcoro/qcorotask.h>

#include "connection/VmServiceSession.h"
#include "app/Program.h"
#include "core/VirtualClock.h"
#include "core/SettingsStore.h"
#include "logging/LogStore.h"

namespace {

// Connects to the demo target, then awaits one verify command per iteration, so no two commands
// overlap. Each wait is timed by hand and kept as a sample, and the sorted samples give the
// counters after the loop.
void BM_SendCommandRoundTrip(benchmark::State &state)
{
    tevra::bench::LoggingContext logging(std::make_unique<tevra::VirtualClock>());
    // Built on the logging context, so it is declared after it and destroyed before it.
    tevra::bench::ConnectedDemoTarget target(logging.context);
    auto &session = target.session();

    const nlohmann::ordered_json command = {
        {"stepId", "bench"},
        {"action", "verify"},
        {"enabled", true},
        {"subject", {{"elementType", "button"}, {"criteria", "key"}, {"argument", "login_button"}}},
        {"params", {{"condition", "isVisible"}}},
    };
    std::vector<double> micros;
    // The fixed iteration count sizes this up front, so growing the vector does not disturb the
    // memory readings.
    micros.reserve(std::size_t(state.max_iterations));
    double rssAfterWarmUp = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        const nlohmann::ordered_json result = QCoro::waitFor(session.sendCommand(command));
        const double elapsed = double(timer.nsecsElapsed()) / 1000.0;
        // Samples are in microseconds, but the library takes seconds: 250 becomes 0.00025.
        state.SetIterationTime(elapsed / 1e6);
        micros.push_back(elapsed);
        if (result["success"] != true)
            state.SkipWithError("the command failed");
        // True once, after the 1,000th sample; the reading falls outside the timed span.
        if (micros.size() == 1000)
            rssAfterWarmUp = tevra::bench::residentMegabytes();
    }

    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    // With 10,000 sorted samples this is index 9900; the min keeps the index within the vector.
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    state.counters["max_us"] = micros.back();
    state.counters["rss_mb_after_1000"] = rssAfterWarmUp;
    state.counters["rss_mb_at_end"] = tevra::bench::residentMegabytes();
}
BENCHMARK(BM_SendCommandRoundTrip)->Iterations(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // Must exist before the benchmarks run, since waiting on a reply turns a Qt event loop.
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
