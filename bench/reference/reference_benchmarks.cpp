/*
 * Times bare arithmetic loops, in float pairs and in plain float32, so that object routines can be
 * set beside them in the same run. Each benchmark function takes its vector size from the state,
 * prepares operands before the timed work, lays their addresses out in a word array in the order
 * its routine expects, and hands both to run. Registration ties a name to a benchmark function
 * and, where several loops share one argument layout, to the routine as well. The word arrays only
 * borrow memory, so operands, tables and records must stay in scope until run returns.
 */
#include "reference_benchmarks.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "bench_support.h"
#include "float32_peers.h"
#include "hires.h"
#include "ideal_loops.h"

namespace dp::bench {
namespace {

// Carries an address in the integer words a perform routine takes. T keeps its const when deduced,
// so a const double* passes too, and the type is lost: the order of the words is all that tells a
// routine what each one is.
template <typename T>
t_int word(T* p) {
  return reinterpret_cast<t_int>(p);
}

// Two operand pairs of values in [0.5, 2) (positive, as pow needs; no division by zero), their
// plain halves as float32 operands, and outputs.
struct Operands {
  explicit Operands(int n)
      : a_plain(n), a_hires(n), b_plain(n), b_hires(n), out_plain(n), out_hires(n) {
    // The seed is fixed and the draws alternate between A and B, so benchmarks of the same size
    // start from the same operands within a build.
    std::mt19937 random(11);
    std::uniform_real_distribution<double> value(0.5, 2.0);
    for (int i = 0; i < n; ++i) {
      split(value(random), a_plain.data(), a_hires.data(), i);
      split(value(random), b_plain.data(), b_hires.data(), i);
    }
  }
  std::vector<float> a_plain, a_hires, b_plain, b_hires, out_plain, out_hires;
};

void two_pairs(benchmark::State& state, t_perfroutine routine) {
  const int n = static_cast<int>(state.range(0));
  Operands v(n);
  // The second 0 fills the record's place: the pair loops do not use it, but their operands still
  // start at w[2].
  t_int w[] = {0,
               0,
               word(v.a_plain.data()),
               word(v.a_hires.data()),
               word(v.b_plain.data()),
               word(v.b_hires.data()),
               word(v.out_plain.data()),
               word(v.out_hires.data()),
               n};
  run(state, routine, w, n);
}

void pair_and_scalar(benchmark::State& state, t_perfroutine routine) {
  const int n = static_cast<int>(state.range(0));
  Operands v(n);
  // 1.25 is exact in both double and float, so this loop and the float32 scalar peers work with
  // the same number.
  const double scalar = 1.25;
  t_int w[] = {0,
               word(&scalar),
               word(v.a_plain.data()),
               word(v.a_hires.data()),
               word(v.out_plain.data()),
               word(v.out_hires.data()),
               n};
  run(state, routine, w, n);
}

void serial_sum(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Operands v(n);
  // The record is made once, before run, so whatever the loop stores in it carries from one vector
  // to the next. At this increment a vector of 64 samples adds about 0.00133.
  reference::SerialSum sum{0.0, 1.0 / 48000.0};
  t_int w[] = {0, word(&sum), word(v.out_plain.data()), word(v.out_hires.data()), n};
  run(state, DP_CHOSEN_CLONE(reference::serial_sum), w, n);
}

// Indices spread over a table of 4096 frames, as a reader of a short buffer at random positions.
void table_read(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Operands v(n);
  constexpr int frames = 4096;
  std::vector<double> samples(frames);
  for (int k = 0; k < frames; ++k) samples[k] = 0.25 * k - 7.0 / 3.0;
  std::mt19937 random(13);
  // Whole parts fall in the table's own range, 0 to 4095, so the loop's clamp is timed without
  // normally changing an index: 10.6 reads frame 10.
  std::uniform_real_distribution<double> index(0.0, frames);
  for (int i = 0; i < n; ++i) split(index(random), v.a_plain.data(), v.a_hires.data(), i);
  const reference::Table table{samples.data(), frames};
  t_int w[] = {0,
               word(&table),
               word(v.a_plain.data()),
               word(v.a_hires.data()),
               word(v.out_plain.data()),
               word(v.out_hires.data()),
               n};
  run(state, DP_CHOSEN_CLONE(reference::table_read), w, n);
}

// White noise in (-1, 1) through a resonant lowpass, as the Pd side-by-side feeds dp.biquad~.
void biquad_chain(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Operands v(n);
  // The old plain half is read before split overwrites it, so the shift can be done in place: a
  // draw of 1.5 becomes 0.25.
  for (int i = 0; i < n; ++i) split(v.a_plain[i] - 1.25, v.a_plain.data(), v.a_hires.data(), i);
  // With the b terms subtracted, the poles have a magnitude of sqrt(0.3), about 0.55, so the
  // recursion stays bounded however many vectors are run. The gain at zero frequency is 0.8 / 0.8
  // = 1.
  reference::BiquadChain f{0.2, 0.4, 0.2, -0.5, 0.3, 0, 0, 0, 0};
  t_int w[] = {0,
               word(&f),
               word(v.a_plain.data()),
               word(v.a_hires.data()),
               word(v.out_plain.data()),
               word(v.out_hires.data()),
               n};
  run(state, DP_CHOSEN_CLONE(reference::biquad_chain), w, n);
}

// An input that changes at every sample, as noise into a smoother.
void smoothing_chain(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Operands v(n);
  // The value closes a hundredth of the distance at each sample: from 0, an input of 1.5 moves it
  // to 0.015.
  reference::SmoothingChain c{0.0, 0.01};
  t_int w[] = {0,
               word(&c),
               word(v.a_plain.data()),
               word(v.a_hires.data()),
               word(v.out_plain.data()),
               word(v.out_hires.data()),
               n};
  run(state, DP_CHOSEN_CLONE(reference::smoothing_chain), w, n);
}

// A second of samples at 48 kHz, read along a ramp over it (times in ms, or phases).
void float_table(benchmark::State& state, t_perfroutine routine, double scale) {
  const int n = static_cast<int>(state.range(0));
  Operands v(n);
  constexpr int frames = 48000;
  std::vector<float> samples(frames);
  for (int k = 0; k < frames; ++k) samples[k] = static_cast<float>(k % 1000) / 1000.0f;
  // The ramp stops short of the table's end for any n. With scale 999 and n = 64 it goes from
  // about 5.8 ms to 989.2 ms, which is frame 47480 of 48000, so a four-point read there has all
  // its neighbours.
  for (int i = 0; i < n; ++i) split(scale * (i + 0.37) / n, v.a_plain.data(), v.a_hires.data(), i);
  const reference::FloatTable table{samples.data(), frames, 48.0};
  t_int w[] = {
      0, word(&table), word(v.a_plain.data()), word(v.a_hires.data()), word(v.out_plain.data()), n};
  run(state, routine, w, n);
}

// The float32 peers take no record, so the first signal is already at w[1], one place earlier than
// in the pair loops.
void float32_two_signals(benchmark::State& state, t_perfroutine routine) {
  const int n = static_cast<int>(state.range(0));
  Operands v(n);
  t_int w[] = {0, word(v.a_plain.data()), word(v.b_plain.data()), word(v.out_plain.data()), n};
  run(state, routine, w, n);
}

// Here the number's address follows the signal, while the pair loops take it before their signal;
// it must also point to a float, not a double.
void float32_signal_and_scalar(benchmark::State& state, t_perfroutine routine) {
  const int n = static_cast<int>(state.range(0));
  Operands v(n);
  const float scalar = 1.25f;
  t_int w[] = {0, word(v.a_plain.data()), word(&scalar), word(v.out_plain.data()), n};
  run(state, routine, w, n);
}

// One float32 signal over [-20, 20), as the shaping objects' benchmarks feed them.
void float32_one_signal(benchmark::State& state, t_perfroutine routine) {
  const int n = static_cast<int>(state.range(0));
  Operands v(n);
  // Maps the draws linearly: 0.5 becomes -20, 1.25 becomes 0, and values near 2 approach 20.
  for (int i = 0; i < n; ++i) v.a_plain[i] = 40.0f * (v.a_plain[i] - 0.5f) / 1.5f - 20.0f;
  t_int w[] = {0, word(v.a_plain.data()), word(v.out_plain.data()), n};
  run(state, routine, w, n);
}

}  // namespace

// Has to be called before the benchmark library starts its runs; a static initializer is early
// enough.
void register_references(std::initializer_list<int> sizes) {
  // The trailing pack is empty for functions that name their own loop; otherwise it holds the
  // routine, and for float_table the scale too, which the library passes on after the state.
  auto add = [sizes](const std::string& name, auto function, auto... routine) {
    benchmark::internal::Benchmark* b =
        benchmark::RegisterBenchmark(name.c_str(), function, routine...);
    // Each size becomes a run of its own, read back as state.range(0): sizes {1, 8, 64} give three
    // runs per name.
    for (const int n : sizes) b->Arg(n);
  };
  add("ideal/pair_add", two_pairs, DP_CHOSEN_CLONE(reference::pair_add));
  add("ideal/pair_add_scalar", pair_and_scalar, DP_CHOSEN_CLONE(reference::pair_add_scalar));
  add("ideal/pair_multiply", two_pairs, DP_CHOSEN_CLONE(reference::pair_multiply));
  add("ideal/pair_multiply_scalar", pair_and_scalar,
      DP_CHOSEN_CLONE(reference::pair_multiply_scalar));
  add("ideal/serial_sum", serial_sum);
  add("ideal/table_read", table_read);
  add("ideal/biquad_chain", biquad_chain);
  add("ideal/smoothing_chain", smoothing_chain);
  add("ideal/table_cubic", float_table, DP_CHOSEN_CLONE(reference::table_cubic), 999.0);
  add("ideal/table_linear", float_table, DP_CHOSEN_CLONE(reference::table_linear), 1.0);
  add("float32/add", float32_two_signals, DP_CHOSEN_CLONE(float32_peer::add));
  add("float32/add_scalar", float32_signal_and_scalar, DP_CHOSEN_CLONE(float32_peer::add_scalar));
  add("float32/subtract", float32_two_signals, DP_CHOSEN_CLONE(float32_peer::subtract));
  add("float32/subtract_scalar", float32_signal_and_scalar,
      DP_CHOSEN_CLONE(float32_peer::subtract_scalar));
  add("float32/multiply", float32_two_signals, DP_CHOSEN_CLONE(float32_peer::multiply));
  add("float32/multiply_scalar", float32_signal_and_scalar,
      DP_CHOSEN_CLONE(float32_peer::multiply_scalar));
  add("float32/divide", float32_two_signals, DP_CHOSEN_CLONE(float32_peer::divide));
  add("float32/divide_scalar", float32_signal_and_scalar,
      DP_CHOSEN_CLONE(float32_peer::divide_scalar));
  // Both pow peers get the same bases and exponents, so their times differ by the routine and not
  // by the input.
  add("float32/pow_double", float32_two_signals, DP_CHOSEN_CLONE(float32_peer::pow_double));
  add("float32/pow_float", float32_two_signals, DP_CHOSEN_CLONE(float32_peer::pow_float));
  add("float32/square_root", float32_one_signal, DP_CHOSEN_CLONE(float32_peer::square_root));
  add("float32/wrap", float32_one_signal, DP_CHOSEN_CLONE(float32_peer::wrap));
  add("float32/fold", float32_one_signal, DP_CHOSEN_CLONE(float32_peer::fold));
  add("float32/quantize_scalar", float32_signal_and_scalar,
      DP_CHOSEN_CLONE(float32_peer::quantize_scalar));
}

// The names are not checked against the registered ones, so a misspelt name still produces a
// label. With both null the label is empty.
void compare_with(benchmark::State& state, const char* ideal, const char* peer) {
  std::string label;
  if (ideal) label = std::string("ideal=") + ideal;
  // The space goes in only after an ideal name, so a peer alone gives "peer=add" with no leading
  // blank.
  if (peer) label += std::string(label.empty() ? "" : " ") + "peer=" + peer;
  state.SetLabel(label);
}

}  // namespace dp::bench
