// The host's cost of a patch's structure, as dphost meets it: making N dp.plus~ boxes chained
// by their pairs into a dac~, building the chain once, and tearing it all down, for N from 1,000
// to 100,000. Google Benchmark fits the growth (BigO): it stays about linear (n log n at most,
// from the ordered set of ready objects in the chain build).
#include <benchmark/benchmark.h>

#include <vector>

#include "runtime.h"

namespace {

void BM_load_build_teardown(benchmark::State& state) {
  const int boxes = static_cast<int>(state.range(0));
  for (auto _ : state) {
    standin::Graph graph;
    standin::Instance* previous = nullptr;
    for (int k = 0; k < boxes; ++k) {
      standin::Instance* box = graph.create("dp.plus~ 1");
      if (!box) {
        state.SkipWithError("dp.plus~ could not be created");
        return;
      }
      if (previous) {
        graph.connect(previous, 0, box, 0);
        graph.connect(previous, 1, box, 1);
      }
      previous = box;
    }
    graph.connect(previous, 0, graph.create("dac~ 1"), 0);
    graph.build_chain();
    graph.run(1);
    benchmark::DoNotOptimize(graph.samples_run());
  }  // the graph's destructor tears everything down inside the timed loop
  state.SetComplexityN(boxes);
}
BENCHMARK(BM_load_build_teardown)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace
