// What a log entry costs the log store, with console output going to
// /dev/null, beside its floor: the same entry text and console block made
// by plain code, written to the same place, with the last 1,000 texts kept.
// Resident memory before and after the history bound shows it stays flat.
#include <QCoreApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "PairedTiming.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <deque>
#include <string>
#include <vector>

#include "app/Program.h"
#include "core/VirtualClock.h"
#include "logging/LogStore.h"

namespace {

constexpr int kBatch = 1000;

// The least any log must do for a step entry: stamp it, format its text and
// console block, write the block and keep the text.
class FloorLog {
public:
    explicit FloorLog(std::FILE *out) : m_out(out)
    {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        m_offsetSeconds = local.tm_gmtoff;
        for (int i = 0; i < 110; ++i) {
            m_top += "─";
        }
        m_bottom = "\x1b[38;5;6m└" + m_top + "\x1b[0m";
        m_top = "\x1b[38;5;6m┌" + m_top + "\x1b[0m";
    }

    void record(const std::string &message)
    {
        using namespace std::chrono;
        const long long micros =
            duration_cast<microseconds>(system_clock::now().time_since_epoch()).count() + m_offsetSeconds * 1000000LL;
        const long long ofDay = (micros / 1000) % 86400000LL;
        char time[32];
        const int length = std::snprintf(time, sizeof time, "%lld:%02lld:%02lld %lldms", ofDay / 3600000,
                                         ofDay / 60000 % 60, ofDay / 1000 % 60, ofDay % 1000);
        std::string text;
        text.reserve(32 + std::size_t(length) + message.size());
        text += "[TEVRA_STEP] | ";
        text.append(time, std::size_t(length));
        text += " | ";
        text += message;

        std::string block;
        block.reserve(m_top.size() + m_bottom.size() + text.size() + 32);
        block += m_top;
        block += "\n\x1b[38;5;6m│ ";
        block += text;
        block += "\x1b[0m\n";
        block += m_bottom;
        std::fwrite(block.data(), 1, block.size(), m_out);
        std::fputc('\n', m_out);

        if (m_kept.size() == std::size_t(tevra::LogStore::kCapacity))
            m_kept.pop_front();
        m_kept.push_back(std::move(text));
    }

private:
    std::FILE *m_out;
    long m_offsetSeconds = 0;
    std::string m_top;
    std::string m_bottom;
    std::deque<std::string> m_kept;
};

// Each iteration records a batch of step entries and turns the event loop
// once, as a running app does between bursts (delivering the batch's
// announcements), then makes the same batch with the floor.
void BM_RecordEntry(benchmark::State &state)
{
    tevra::bench::LoggingContext logging(std::make_unique<tevra::VirtualClock>());
    auto &store = logging.context.logStore();
    FloorLog floor(logging.devNull);

    std::vector<QString> messages;
    std::vector<std::string> floorMessages;
    for (int i = 0; i < kBatch; ++i) {
        messages.push_back(QStringLiteral("Executing step %1: tap on button (key: submit)").arg(i));
        floorMessages.push_back(messages.back().toStdString());
    }

    double afterBound = 0;
    int batches = 0;
    {
        tevra::bench::PairedTiming timing(state, kBatch);
        for (auto _ : state) {
            timing.iteration(
                [&] {
                    for (const QString &message : messages)
                        store.addEntry(tevra::stepEntry(message));
                    QCoreApplication::processEvents();
                },
                [&] {
                    for (const std::string &message : floorMessages)
                        floor.record(message);
                });
            if (++batches == 2)
                afterBound = tevra::bench::residentMegabytes();
        }
    }
    state.counters["rss_mb_after_bound"] = afterBound;
    state.counters["rss_mb_at_end"] = tevra::bench::residentMegabytes();
}
BENCHMARK(BM_RecordEntry)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
