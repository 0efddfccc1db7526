#pragma once

#include <QtGlobal>

#include <benchmark/benchmark.h>

#include <algorithm>

/// Measures the small case and the large one in turns, `rounds` times, and records the best time of each and the ratio
/// of the two. A measurement gives its seconds, or NaN when its result was wrong, which ends the run with `error`.
template <typename Small, typename Large>
void recordBestRatio(benchmark::State& state, int rounds, Small measureSmall, Large measureLarge, const char* error)
{
    double small = qInf();
    double large = qInf();
    for ([[maybe_unused]] const auto iteration : state) {
        for (int round = 0; round < rounds; ++round) {
            const double smallNow = measureSmall();
            const double largeNow = measureLarge();
            if (qIsNaN(smallNow + largeNow))
                return state.SkipWithError(error);
            small = std::min(small, smallNow);
            large = std::min(large, largeNow);
        }
        state.SetIterationTime(large);
    }
    state.counters["ratio"] = large / small;
    state.counters["yardstickSeconds"] = small;
}
