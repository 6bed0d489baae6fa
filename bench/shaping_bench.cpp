// Perform routines of dp.sqrt~, dp.quantize~ and dp.wrap~ in every variant, at vector sizes 1, 8
// and 64, in ns per sample. The routines are called directly on records filled here. Each is
// one pair (or two) in, some arithmetic, one pair out: the ideal loops it is compared with are
// the pair product with a number (one pair in) and the pair product (two pairs in), run in the
// same program with the float32 peers.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench_support.h"
#include "quantize.h"
#include "reference_benchmarks.h"
#include "sqrt.h"
#include "wrap.h"

namespace {

using dp::bench::compare_with;
using dp::bench::report;
using dp::bench::run;

// Input vectors of n samples: a plain half spread over [-20, 20) (or [0, 40) for the root) with
// a small hi-res half, and output vectors.
struct Vectors {
  explicit Vectors(int n, bool positive = false)
      : in(n), in_hires(n), second(n), second_hires(n), out(n), out_hires(n) {
    uint32_t seed = 12345;
    for (int i = 0; i < n; ++i) {
      seed = seed * 1664525u + 1013904223u;
      const float unit = static_cast<float>(seed >> 8) * (1.0f / 16777216.0f);
      in[i] = positive ? 40.0f * unit : 40.0f * unit - 20.0f;
      in_hires[i] = unit * 1e-7f;
      second[i] = 0.5f + 2.0f * unit;  // a modulo or quantum between 0.5 and 2.5
      second_hires[i] = 0.0f;
    }
  }
  std::vector<float> in, in_hires, second, second_hires, out, out_hires;
};

template <typename T>
t_int arg(T* p) {
  return reinterpret_cast<t_int>(p);
}

// The argument list of a routine on one input pair (w[0] is unused, as in the host's chain):
// record, input pair, output pair, vector size.
template <typename Record>
std::vector<t_int> one_pair_arguments(Record& record, Vectors& v, int n) {
  return {0,
          arg(&record),
          arg(v.in.data()),
          arg(v.in_hires.data()),
          arg(v.out.data()),
          arg(v.out_hires.data()),
          n};
}

// The output pair on the second input pair's vectors, as the host may give an outlet the
// vectors of an inlet; the values read are then those of the run before, as in a chain.
void in_place(std::vector<t_int>& w) {
  w[w.size() - 3] = w[w.size() - 5];
  w[w.size() - 2] = w[w.size() - 4];
}

// The same on two pairs: record, input pair, modulo or quantum pair, output pair, vector size.
template <typename Record>
std::vector<t_int> two_pair_arguments(Record& record, Vectors& v, int n) {
  return {0,
          arg(&record),
          arg(v.in.data()),
          arg(v.in_hires.data()),
          arg(v.second.data()),
          arg(v.second_hires.data()),
          arg(v.out.data()),
          arg(v.out_hires.data()),
          n};
}

void BM_SqrtSignal(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Vectors v(n, true);
  dp::sqrt::Record record{};
  std::vector<t_int> w = one_pair_arguments(record, v, n);
  compare_with(state, "pair_multiply_scalar", "square_root");
  run(state, DP_CHOSEN_CLONE(dp::sqrt::perform_signal), w.data(), n);
}

void BM_QuantizeSignal(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Vectors v(n);
  dp::quantize::Record record{};
  std::vector<t_int> w = two_pair_arguments(record, v, n);
  compare_with(state, "pair_multiply", "quantize_scalar");
  run(state, DP_CHOSEN_CLONE(dp::quantize::perform_signal), w.data(), n);
}

// range(1): the quantum; 0 passes every sample through.
void BM_QuantizeScalar(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Vectors v(n);
  dp::quantize::Record record{};
  record.quantum = state.range(1) == 0 ? 0.0 : 0.75;
  std::vector<t_int> w = one_pair_arguments(record, v, n);
  compare_with(state, "pair_multiply_scalar", "quantize_scalar");
  run(state, DP_CHOSEN_CLONE(dp::quantize::perform_scalar), w.data(), n);
}

// range(1): input connected; range(2): modulo connected; range(3): mode.
void BM_Wrap(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Vectors v(n);
  dp::wrap::Record record{};
  record.input_value = 7.3;
  record.modulo = 1.5;
  record.input_connected = static_cast<int32_t>(state.range(1));
  record.modulo_connected = static_cast<int32_t>(state.range(2));
  record.mode = static_cast<int32_t>(state.range(3));
  std::vector<t_int> w = two_pair_arguments(record, v, n);
  compare_with(state, record.modulo_connected ? "pair_multiply" : "pair_multiply_scalar",
               record.mode == dp::wrap::kFoldMode ? "fold" : "wrap");
  run(state, DP_CHOSEN_CLONE(dp::wrap::perform_signal), w.data(), n);
}

// The plainest loop of the same kind, for scale: a float32 copy.
void BM_CopyReference(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Vectors v(n);
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) v.out[i] = v.in[i];
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(v.out.data());
  report(state, n);
}

// The modulo pair's vectors as the output: the modulo read at each run is the last output,
// which stays within (-2.5, 2.5), so no modulo is 0 for long.
void BM_WrapInPlace(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Vectors v(n);
  dp::wrap::Record record{};
  record.input_connected = 1;
  record.modulo_connected = 1;
  std::vector<t_int> w = two_pair_arguments(record, v, n);
  in_place(w);
  compare_with(state, "pair_multiply", "wrap");
  run(state, DP_CHOSEN_CLONE(dp::wrap::perform_signal), w.data(), n);
}

void BM_SqrtInPlace(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Vectors v(n, true);
  dp::sqrt::Record record{};
  std::vector<t_int> w = one_pair_arguments(record, v, n);
  w[4] = w[2];
  w[5] = w[3];
  compare_with(state, "pair_multiply_scalar", "square_root");
  run(state, DP_CHOSEN_CLONE(dp::sqrt::perform_signal), w.data(), n);
}

const bool references_registered = [] {
  dp::bench::register_references({1, 8, 64});
  return true;
}();

}  // namespace

BENCHMARK(BM_CopyReference)->Name("reference/copy_float32")->ArgName("n")->Arg(1)->Arg(8)->Arg(64);
BENCHMARK(BM_SqrtInPlace)->Name("sqrt/signal_in_place")->ArgName("n")->Arg(1)->Arg(8)->Arg(64);
BENCHMARK(BM_WrapInPlace)->Name("wrap/signal_in_place")->ArgName("n")->Arg(1)->Arg(8)->Arg(64);
BENCHMARK(BM_SqrtSignal)->Name("sqrt/signal")->ArgName("n")->Arg(1)->Arg(8)->Arg(64);
BENCHMARK(BM_QuantizeSignal)->Name("quantize/signal")->ArgName("n")->Arg(1)->Arg(8)->Arg(64);
BENCHMARK(BM_QuantizeScalar)
    ->Name("quantize/scalar")
    ->ArgNames({"n", "quantum"})
    ->ArgsProduct({{1, 8, 64}, {0, 1}});
BENCHMARK(BM_Wrap)
    ->Name("wrap/signal")
    ->ArgNames({"n", "input_signal", "modulo_signal", "mode"})
    ->ArgsProduct({{1, 8, 64}, {0, 1}, {0, 1}, {0, 1}});
