// Rendering speed of a whole patch in the stand-in host, as dphost runs it: the chain of
// examples/sawtooth.maxpat (dp.phasor~ 220 -> dp.times~ 2 -> dp.minus~ 1 -> dp.times~ 0.2 ->
// dac~ on both channels) and of examples/filter_sweep.maxpat's filter part (dp.phasor~ ->
// dp.minus~ -> dp.biquad~ with dp.filtercoeff~ fed by dp.line~), one Graph::run per vector, at
// vector sizes 1, 8 and 64.
//
// BM_empty_graph is the host's fixed cost of a vector, before any object runs.
//
// Counters: ns_per_sample; audio_seconds_per_second (seconds of 44100 Hz audio rendered per
// second of wall time); and, in the _profiled runs, outside_perform_share, the part of the wall
// time spent outside object perform routines (host steps, the chain loop, clocks). The
// profiled runs time every routine with the steady clock, which costs some tens of
// nanoseconds per routine and vector, so their speed is lower than the plain runs'.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "runtime.h"

namespace {

constexpr double sample_rate = 44100.0;
constexpr int vector_sizes[] = {1, 8, 64};

// Connects a pair: outlets 0 and 1 of `from` to inlets `inlet` and `inlet` + 1 of `to`.
bool connect_pair(standin::Graph& graph, standin::Instance* from, standin::Instance* to,
                  int inlet = 0) {
  return graph.connect(from, 0, to, inlet) && graph.connect(from, 1, to, inlet + 1);
}

bool build_sawtooth(standin::Graph& graph) {
  auto* phase = graph.create("dp.phasor~ 220");
  auto* doubled = graph.create("dp.times~ 2");
  auto* centred = graph.create("dp.minus~ 1");
  auto* saw = graph.create("dp.times~ 0.2");
  auto* dac = graph.create("dac~");
  if (!phase || !doubled || !centred || !saw || !dac) return false;
  return connect_pair(graph, phase, doubled) && connect_pair(graph, doubled, centred) &&
         connect_pair(graph, centred, saw) && graph.connect(saw, 0, dac, 0) &&
         graph.connect(saw, 0, dac, 1);
}

bool build_filter_sweep(standin::Graph& graph) {
  auto* corner = graph.create("dp.line~ 200");
  auto* phase = graph.create("dp.phasor~ 110");
  auto* centred = graph.create("dp.minus~ 0.5");
  auto* design = graph.create("dp.filtercoeff~ gainlpass 15");
  auto* filter = graph.create("dp.biquad~");
  auto* dac = graph.create("dac~");
  if (!corner || !phase || !centred || !design || !filter || !dac) return false;
  bool ok = connect_pair(graph, corner, design) && connect_pair(graph, phase, centred) &&
            connect_pair(graph, centred, filter) && graph.connect(filter, 0, dac, 0) &&
            graph.connect(filter, 0, dac, 1);
  for (int k = 0; k < 10; ++k) ok = ok && graph.connect(design, k, filter, k + 2);
  // A corner sweeping up and down for as long as the benchmark runs, as in the example.
  design->send_text(0, "200 0.5 4");
  corner->send_text(0, "5000 1000 200 1000 5000 1000 200 1000 5000 1000 200 1000");
  return ok;
}

void render(benchmark::State& state, bool (*build)(standin::Graph&), bool profiled) {
  const int n = static_cast<int>(state.range(0));
  standin::Graph graph(sample_rate, n);
  if (!build(graph) || !graph.build_chain()) {
    state.SkipWithError("the patch's plug-ins are not built, or did not connect");
    return;
  }
  graph.set_profiling(profiled);
  double wall = 0;
  for (auto _ : state) {
    if (profiled) {
      const auto start = std::chrono::steady_clock::now();
      graph.run(1);
      wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    } else {
      graph.run(1);
    }
    // dphost clears what the host records for tests after every vector; so does this loop.
    graph.outlet_messages().clear();
    graph.clock_requests().clear();
    standin::clear_console();
  }
  const double samples = static_cast<double>(state.iterations()) * n;
  state.SetItemsProcessed(static_cast<int64_t>(samples));
  state.counters["ns_per_sample"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
  state.counters["audio_seconds_per_second"] =
      benchmark::Counter(samples / sample_rate, benchmark::Counter::kIsRate);
  if (profiled && wall > 0)
    state.counters["outside_perform_share"] = 1.0 - graph.perform_seconds() / wall;
}

// A graph with nothing in it: what one vector costs the host before any object runs (the chain
// loop, the clock check, dphost's clearing of test records).
bool build_nothing(standin::Graph&) { return true; }

void BM_empty_graph(benchmark::State& state) { render(state, build_nothing, false); }
void BM_sawtooth(benchmark::State& state) { render(state, build_sawtooth, false); }
void BM_sawtooth_profiled(benchmark::State& state) { render(state, build_sawtooth, true); }
void BM_filter_sweep(benchmark::State& state) { render(state, build_filter_sweep, false); }
void BM_filter_sweep_profiled(benchmark::State& state) { render(state, build_filter_sweep, true); }

void vector_size_arguments(benchmark::internal::Benchmark* b) {
  for (int n : vector_sizes) b->Arg(n);
}

BENCHMARK(BM_empty_graph)->Apply(vector_size_arguments);
BENCHMARK(BM_sawtooth)->Apply(vector_size_arguments);
BENCHMARK(BM_sawtooth_profiled)->Apply(vector_size_arguments);
BENCHMARK(BM_filter_sweep)->Apply(vector_size_arguments);
BENCHMARK(BM_filter_sweep_profiled)->Apply(vector_size_arguments);

}  // namespace
