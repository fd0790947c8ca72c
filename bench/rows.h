// The rows of the table scripts/bench.sh prints. A benchmark named
// "row/<name>" is a row: it reports the median of its figure and, when it has
// one, the median of an anchor measured alternately with it in the same run
// (in milliseconds, or for a memory row in MiB); its label names the anchor,
// or says why there is none.
#pragma once

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <algorithm>
#include <string>
#include <vector>

inline double median(std::vector<double> samples)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    const size_t mid = samples.size() / 2;
    return samples.size() % 2 ? samples[mid] : (samples[mid - 1] + samples[mid]) / 2;
}

// The value `fraction` of the samples are at or below (0.99: the p99).
inline double percentile(std::vector<double> samples, double fraction)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    const size_t rank = size_t(fraction * double(samples.size() - 1) + 0.5);
    return samples[std::min(rank, samples.size() - 1)];
}

inline void report_row(benchmark::State &state, const std::vector<double> &figure_ms)
{
    state.counters["figure_ms"] = median(figure_ms);
}

inline void report_row(benchmark::State &state, const std::vector<double> &figure_ms,
                       const std::string &anchor, const std::vector<double> &anchor_ms)
{
    report_row(state, figure_ms);
    state.counters["anchor_ms"] = median(anchor_ms);
    state.SetLabel(anchor);
}

// A row of memory: the medians of the figure and its anchor in MiB.
inline void report_memory_row(benchmark::State &state, const std::vector<double> &figure_mib,
                              const std::string &anchor, const std::vector<double> &anchor_mib)
{
    state.counters["figure_MiB"] = median(figure_mib);
    state.counters["anchor_MiB"] = median(anchor_mib);
    state.SetLabel(anchor);
}

// Milliseconds that `step` takes.
template <typename Step> double time_ms(Step step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    return double(timer.nsecsElapsed()) / 1e6;
}
