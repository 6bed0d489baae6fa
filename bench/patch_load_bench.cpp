// Loading a patch as dphost loads it (reading the JSON, checking it, creating every box,
// connecting every line, flattening subpatchers), for chains of N boxes: the cost per box
// stays about the same from 1,000 to 100,000 boxes when loading grows linearly.
//
// BM_load_chain: N sig~ boxes, each feeding the next (N - 1 signal lines), and a message box
// into each (N message lines). BM_load_subpatchers: the same chain with every sig~ inside a
// subpatcher of its own ("p" with an inlet, the sig~ and an outlet), so that every line is
// made through two junctions.
//
// Counter: ns_per_box. The graphs are not freed: tearing a graph down is the host library's
// cost, measured by itself, and at 100,000 boxes it would dwarf what is measured here.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "patch.h"
#include "runtime.h"
#include "terminal.h"

namespace {

std::string box(const std::string& id, const std::string& maxclass, const std::string& text) {
  return "{\"box\": {\"id\": \"" + id + "\", \"maxclass\": \"" + maxclass + "\", \"text\": \"" +
         text + "\"}}";
}

std::string line(const std::string& from, const std::string& to) {
  return "{\"patchline\": {\"source\": [\"" + from + "\", 0], \"destination\": [\"" + to +
         "\", 0]}}";
}

std::string subpatcher(const std::string& id) {
  return "{\"box\": {\"id\": \"" + id +
         "\", \"maxclass\": \"newobj\", \"text\": \"p stage\", \"patcher\": {\"boxes\": [" +
         "{\"box\": {\"id\": \"in\", \"maxclass\": \"inlet\"}}, " + box("s", "newobj", "sig~") +
         ", {\"box\": {\"id\": \"out\", \"maxclass\": \"outlet\"}}], \"lines\": [" +
         line("in", "s") + ", " + line("s", "out") + "]}}}";
}

std::string chain(int boxes, bool nested) {
  std::string b, l;
  for (int k = 0; k < boxes; ++k) {
    const std::string n = std::to_string(k), id = std::string("s").append(n),
                      m = std::string("m").append(n);
    if (k) b.append(", ");
    b.append(nested ? subpatcher(id) : box(id, "newobj", "sig~")).append(", ");
    b.append(box(m, "message", "1"));
    if (k) l.append(", ").append(line(std::string("s").append(std::to_string(k - 1)), id));
    l.append(k ? ", " : "").append(line(m, id));
  }
  return "{\"patcher\": {\"boxes\": [" + b + "], \"lines\": [" + l + "]}}";
}

void load(benchmark::State& state, bool nested) {
  const int boxes = static_cast<int>(state.range(0));
  const std::string text = chain(boxes, nested);
  standin::set_console_sink(nullptr);
  standin::cli::Terminal terminal;
  for (auto _ : state) {
    standin::cli::Patch patch;
    standin::cli::Failure failure;
    auto* graph = new standin::Graph;  // never freed: see the top of the file
    std::vector<standin::cli::LoadedBox> loaded;
    if (!standin::cli::parse_patch("chain.maxpat", text, &patch, &failure) ||
        !standin::cli::load_patch(patch, *graph, terminal, &loaded, &failure)) {
      state.SkipWithError(failure.message.c_str());
      return;
    }
    benchmark::DoNotOptimize(loaded.data());
    state.PauseTiming();
    patch = {};  // its cost is the reader's too, but the next iteration must start afresh
    standin::clear_console();
    state.ResumeTiming();
  }
  state.counters["ns_per_box"] = benchmark::Counter(
      static_cast<double>(boxes) * 1e-9,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_load_chain(benchmark::State& state) { load(state, false); }
void BM_load_subpatchers(benchmark::State& state) { load(state, true); }

BENCHMARK(BM_load_chain)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_load_subpatchers)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
