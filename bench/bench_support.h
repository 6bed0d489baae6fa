// What the benchmark programs share: the per-sample counters and the timing loop of a perform
// routine called directly on an argument list the benchmark filled (w[0] unused, as in the
// host's chain).
#pragma once

#include <benchmark/benchmark.h>

#include "host.h"

namespace dp::bench {

// Items per second, and ns_per_sample: the rate of samples inverted, so seconds per sample,
// which the console prints with its SI prefix ("2.8ns").
inline void report(benchmark::State& state, int n) {
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["ns_per_sample"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
}

// Runs the routine on w for as long as the benchmark asks, then reports n samples a run.
inline void run(benchmark::State& state, t_perfroutine routine, t_int* w, int n) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(routine(w));
    benchmark::ClobberMemory();
  }
  report(state, n);
}

}  // namespace dp::bench
