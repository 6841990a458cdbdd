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

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <vector>

#include <qcoro/qcorotask.h>

#include "app/AppContext.h"
#include "app/settings/SettingHolders.h"
#include "app/settings/SettingsStore.h"
#include "connection/VmServiceSession.h"
#include "logging/LogStore.h"

namespace {

double residentMegabytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return double(resident) * 4096.0 / (1024.0 * 1024.0);
}

QString startDemoTarget(QProcess &process)
{
    process.setProgram(QStringLiteral(TEVRA_DEMO_TARGET));
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start();
    QByteArray output;
    while (!output.contains('\n') && process.waitForReadyRead(10000))
        output += process.readAllStandardOutput();
    const QString line = QString::fromUtf8(output).trimmed();
    return line.mid(line.indexOf(QLatin1String("http://")));
}

void BM_SendCommandRoundTrip(benchmark::State &state)
{
    QTemporaryDir dir;
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    tevra::AppContext context(std::make_unique<tevra::VirtualClock>());
    QCoro::waitFor(context.holder<tevra::SettingsStore>().load());
    context.holder<tevra::LoggingEnabled>().toggle();
    std::FILE *devNull = std::fopen("/dev/null", "w");
    context.holder<tevra::LogStore>().setConsoleWriter([devNull](std::string_view block) {
        std::fwrite(block.data(), 1, block.size(), devNull);
    });

    QProcess target;
    const QString address = startDemoTarget(target);
    auto &session = context.holder<tevra::VmServiceSession>();
    QCoro::waitFor(session.connect(address));

    const nlohmann::ordered_json command = {
        {"stepId", "bench"},
        {"action", "verify"},
        {"enabled", true},
        {"subject", {{"elementType", "button"}, {"criteria", "key"}, {"argument", "login_button"}}},
        {"params", {{"condition", "isVisible"}}},
    };
    std::vector<double> micros;
    micros.reserve(std::size_t(state.max_iterations));
    double rssAfterWarmUp = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        const nlohmann::ordered_json result = QCoro::waitFor(session.sendCommand(command));
        const double elapsed = double(timer.nsecsElapsed()) / 1000.0;
        state.SetIterationTime(elapsed / 1e6);
        micros.push_back(elapsed);
        if (result["success"] != true)
            state.SkipWithError("the command failed");
        if (micros.size() == 1000)
            rssAfterWarmUp = residentMegabytes();
    }

    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    state.counters["max_us"] = micros.back();
    state.counters["rss_mb_after_1000"] = rssAfterWarmUp;
    state.counters["rss_mb_at_end"] = residentMegabytes();

    QCoro::waitFor(session.disconnect());
    target.terminate();
    target.waitForFinished(5000);
    std::fclose(devNull);
}
BENCHMARK(BM_SendCommandRoundTrip)->Iterations(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
