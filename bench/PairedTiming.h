#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace tevra::bench {

// A figure measured beside its floor: each iteration times the figure and
// then the floor, one right after the other, so both see the same machine
// (other processes, frequency, caches). The benchmark's time is the
// figure's; the counters give the floor and the ratio of the two medians,
// which stay meaningful on a loaded machine where absolute times do not.
//
//   BENCHMARK(BM_X)->UseManualTime();
class PairedTiming {
public:
    // `items`: how many units of work one iteration does; the medians are
    // reported per item.
    explicit PairedTiming(benchmark::State &state, int items = 1) : m_state(state), m_items(items) {}
    ~PairedTiming() { report(); }

    template <typename Figure, typename Floor>
    void iteration(Figure &&figure, Floor &&floor)
    {
        const double figureSeconds = timed(figure);
        const double floorSeconds = timed(floor);
        m_figure.push_back(figureSeconds);
        m_floor.push_back(floorSeconds);
        m_state.SetIterationTime(figureSeconds);
    }

private:
    template <typename Work>
    static double timed(Work &work)
    {
        const auto start = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    static double median(std::vector<double> values)
    {
        if (values.empty())
            return 0;
        const auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
        std::nth_element(values.begin(), middle, values.end());
        return *middle;
    }

    void report()
    {
        const double figure = median(m_figure) / m_items;
        const double floor = median(m_floor) / m_items;
        m_state.counters["figure_median_us"] = figure * 1e6;
        m_state.counters["floor_median_us"] = floor * 1e6;
        m_state.counters["ratio"] = floor > 0 ? figure / floor : 0;
    }

    benchmark::State &m_state;
    int m_items;
    std::vector<double> m_figure;
    std::vector<double> m_floor;
};

} // namespace tevra::bench
