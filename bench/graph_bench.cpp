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

// N del 0 set at once and run at the next vector boundary: the clocks' cost (linear, n log n
// at most from the due list).
void BM_clocks_due_together(benchmark::State& state) {
  const int boxes = static_cast<int>(state.range(0));
  for (auto _ : state) {
    standin::Graph graph;
    std::vector<standin::Instance*> delays;
    for (int k = 0; k < boxes; ++k) delays.push_back(graph.create("del 0"));
    for (standin::Instance* d : delays) d->send(0, gensym("bang"), {});
    graph.run(1);
    benchmark::DoNotOptimize(graph.outlet_messages().size());
  }
  state.SetComplexityN(boxes);
}
BENCHMARK(BM_clocks_due_together)
    ->RangeMultiplier(4)
    ->Range(5000, 80000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// N receive boxes of one name made, sent a message and torn down (linear).
void BM_receivers_of_one_name(benchmark::State& state) {
  const int boxes = static_cast<int>(state.range(0));
  for (auto _ : state) {
    standin::Graph graph;
    for (int k = 0; k < boxes; ++k) graph.create("r graph_bench_name");
    graph.create("s graph_bench_name")->send(0, gensym("bang"), {});
    benchmark::DoNotOptimize(graph.outlet_messages().size());
  }
  state.SetComplexityN(boxes);
}
BENCHMARK(BM_receivers_of_one_name)
    ->RangeMultiplier(4)
    ->Range(12500, 200000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace
