// The perform routines of dp.phasor~, dp.line~, dp.count~ and dp.rampsmooth~ at vector sizes 1, 8
// and 64, in ns per sample. Each routine carries its state from sample to sample (a phase, a
// ramp value, a count, a smoothed value): the chain is serial, the split of the pairs is not.
// Records are filled here, as the dsp methods would.
//
// Beside them, reference loops compiled and cloned the same way: the ideal serial sum (one add
// a sample, split into pairs in a second pass, the least a ramp in double can cost) and models
// of the float32 peers' loops, a phase accumulated in double with a float32 output (the shape of
// Pd's phasor~) and a float32 ramp (the shape of line~), for the ratios in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "bench_support.h"
#include "clones.h"
#include "count.h"
#include "hires.h"
#include "line.h"
#include "phasor.h"
#include "rampsmooth.h"

namespace {

using dp::bench::report;
using dp::bench::run;

template <typename Record>
t_int as_word(Record* p) {
  return reinterpret_cast<t_int>(p);
}

// A pair signal for the inlets: a slow sine of doubles, split.
struct Input {
  explicit Input(int n, double scale) : plain(static_cast<size_t>(n)), hires(plain.size()) {
    for (int i = 0; i < n; ++i) {
      dp::split(scale * (1.0 + 0.5 * std::sin(0.01 * i)), plain.data(), hires.data(), i);
    }
  }
  std::vector<float> plain, hires;
};

// The reference loops, as perform routines on the same argument lists.
struct SerialSum {
  double value;
  double increment;
};

DP_PERFORM_BODY t_int* ideal_serial_sum_body(t_int* w) {
  auto* x = reinterpret_cast<SerialSum*>(w[1]);
  float* out = reinterpret_cast<float*>(w[2]);
  float* out_hires = reinterpret_cast<float*>(w[3]);
  const auto n = static_cast<int32_t>(w[4]);
  double value = x->value;
  const double increment = x->increment;
  double block[32];
  for (int32_t start = 0; start < n; start += 32) {
    const int32_t length = std::min<int32_t>(32, n - start);
    for (int32_t i = 0; i < length; ++i) {
      block[i] = value;
      value = value + increment;
    }
    for (int32_t i = 0; i < length; ++i) dp::split(block[i], out + start, out_hires + start, i);
  }
  x->value = value;
  return w + 5;
}

// A double phase offset by 3 * 2^19 cycles, so that its fraction sits in the low word of the
// double: the output is the phase with its high word set back to that of the offset, less the
// offset; the running phase itself is wrapped only at the end of the vector.
struct FloatPhasor {
  double phase;
  float cycles_per_hz;
};

DP_PERFORM_BODY t_int* float_phasor_body(t_int* w) {
  auto* x = reinterpret_cast<FloatPhasor*>(w[1]);
  const float* in = reinterpret_cast<const float*>(w[2]);
  float* out = reinterpret_cast<float*>(w[3]);
  const auto n = static_cast<int32_t>(w[4]);
  constexpr double offset = 1572864.0;
  auto high_word = [](double d) {
    uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return static_cast<uint32_t>(b >> 32);
  };
  auto with_high_word = [](double d, uint32_t high) {
    uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    b = (b & 0xFFFFFFFFu) | (static_cast<uint64_t>(high) << 32);
    std::memcpy(&d, &b, sizeof d);
    return d;
  };
  const uint32_t offset_high = high_word(offset);
  const float conv = x->cycles_per_hz;
  double phase = x->phase + offset;
  double wrapped = phase;
  for (int32_t i = 0; i < n; ++i) {
    wrapped = with_high_word(wrapped, offset_high);
    phase += static_cast<double>(in[i] * conv);
    out[i] = static_cast<float>(wrapped - offset);
    wrapped = phase;
  }
  x->phase = with_high_word(wrapped, offset_high) - offset;
  return w + 5;
}

// A float32 ramp: one add a sample in float32.
struct FloatRamp {
  float value;
  float increment;
};

DP_PERFORM_BODY t_int* float_ramp_body(t_int* w) {
  auto* x = reinterpret_cast<FloatRamp*>(w[1]);
  float* out = reinterpret_cast<float*>(w[2]);
  const auto n = static_cast<int32_t>(w[3]);
  float value = x->value;
  const float increment = x->increment;
  for (int32_t i = 0; i < n; ++i) {
    out[i] = value;
    value += increment;
  }
  x->value = value;
  return w + 4;
}

DP_PERFORM_CLONES(ideal_serial_sum, ideal_serial_sum_body)
DP_PERFORM_CLONES(float_phasor, float_phasor_body)
DP_PERFORM_CLONES(float_ramp, float_ramp_body)

void BM_IdealSerialSum(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<float> out(static_cast<size_t>(n)), out_hires(out.size());
  SerialSum x{0.0, 1e-9};
  t_int w[] = {0, as_word(&x), as_word(out.data()), as_word(out_hires.data()), n};
  run(state, DP_CHOSEN_CLONE(ideal_serial_sum), w, n);
}

void BM_FloatPhasorModel(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Input frequency(n, 440.0);
  std::vector<float> out(static_cast<size_t>(n));
  FloatPhasor x{0.0, 1.0f / 48000.0f};
  t_int w[] = {0, as_word(&x), as_word(frequency.plain.data()), as_word(out.data()), n};
  run(state, DP_CHOSEN_CLONE(float_phasor), w, n);
}

void BM_FloatRampModel(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<float> out(static_cast<size_t>(n));
  FloatRamp x{0.0f, 1e-9f};
  t_int w[] = {0, as_word(&x), as_word(out.data()), n};
  run(state, DP_CHOSEN_CLONE(float_ramp), w, n);
}

void BM_PhasorScalar(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<float> out(static_cast<size_t>(n)), out_hires(out.size());
  dp::phasor::Record x{};
  x.phase_step_per_hz = dp::phasor::step_per_hz(48000.0f);
  x.frequency = 440.0;
  t_int w[] = {0, as_word(&x), as_word(out.data()), as_word(out_hires.data()), n};
  run(state, DP_CHOSEN_CLONE(dp::phasor::perform_scalar), w, n);
}

void BM_PhasorSignal(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Input frequency(n, 440.0);
  std::vector<float> out(static_cast<size_t>(n)), out_hires(out.size());
  dp::phasor::Record x{};
  x.phase_step_per_hz = dp::phasor::step_per_hz(48000.0f);
  t_int w[] = {0,
               as_word(&x),
               as_word(frequency.plain.data()),
               as_word(frequency.hires.data()),
               as_word(out.data()),
               as_word(out_hires.data()),
               n};
  run(state, DP_CHOSEN_CLONE(dp::phasor::perform_signal), w, n);
}

// A ramp that never ends within the run (its end would ask a host clock for the bang), and the
// held value after a ramp.
void line(benchmark::State& state, bool ramping) {
  const int n = static_cast<int>(state.range(0));
  std::vector<float> out(static_cast<size_t>(n)), out_hires(out.size());
  dp::line::Record x{};
  x.samples_per_ms = 48.0;
  x.target = 1.0;
  x.increment = 1e-9;
  t_int w[] = {0, as_word(&x), as_word(out.data()), as_word(out_hires.data()), n};
  for (auto _ : state) {
    x.samples_left = ramping ? 1e9 : 0.0;
    benchmark::DoNotOptimize(dp::line::perform_scalar(w));
    benchmark::ClobberMemory();
  }
  report(state, n);
}

void BM_LineRamp(benchmark::State& state) { line(state, true); }
void BM_LineHeld(benchmark::State& state) { line(state, false); }

void count(benchmark::State& state, bool stopped) {
  const int n = static_cast<int>(state.range(0));
  std::vector<float> out(static_cast<size_t>(n)), out_hires(out.size());
  dp::count::Record x{};
  x.start_value = 16777216.0;
  x.count = x.start_value;
  x.maximum = 16777216.0 + 100000.0;  // resets now and then, as a looping counter does
  x.stopped = stopped ? 1 : 0;
  t_int w[] = {0, as_word(out.data()), as_word(out_hires.data()), as_word(&x), n};
  run(state, DP_CHOSEN_CLONE(dp::count::perform_scalar), w, n);
}

void BM_CountRunning(benchmark::State& state) { count(state, false); }
void BM_CountStopped(benchmark::State& state) { count(state, true); }

// A constant input (one ramp, then settled) and an input that changes on every sample (every
// sample restarts the ramp).
void rampsmooth(benchmark::State& state, bool changing) {
  const int n = static_cast<int>(state.range(0));
  Input changing_input(n, 1.0);
  std::vector<float> constant(static_cast<size_t>(n), 0.5f), zeros(constant.size(), 0.0f);
  std::vector<float> out(constant.size()), out_hires(constant.size());
  dp::rampsmooth::Record x{};
  x.ramp_length = 64;
  x.reciprocal_length = 1.0 / 64;
  const float* in = changing ? changing_input.plain.data() : constant.data();
  const float* in_hires = changing ? changing_input.hires.data() : zeros.data();
  t_int w[] = {0,
               as_word(&x),
               as_word(in),
               as_word(in_hires),
               as_word(out.data()),
               as_word(out_hires.data()),
               n};
  run(state, DP_CHOSEN_CLONE(dp::rampsmooth::perform_signal), w, n);
}

void BM_RampSmoothSettled(benchmark::State& state) { rampsmooth(state, false); }
void BM_RampSmoothChanging(benchmark::State& state) { rampsmooth(state, true); }

BENCHMARK(BM_IdealSerialSum)->Arg(1)->Arg(8)->Arg(64);
BENCHMARK(BM_FloatPhasorModel)->Arg(1)->Arg(8)->Arg(64);
BENCHMARK(BM_FloatRampModel)->Arg(1)->Arg(8)->Arg(64);
BENCHMARK(BM_PhasorScalar)->Arg(1)->Arg(8)->Arg(64);
BENCHMARK(BM_PhasorSignal)->Arg(1)->Arg(8)->Arg(64);
BENCHMARK(BM_LineRamp)->Arg(1)->Arg(8)->Arg(64);
BENCHMARK(BM_LineHeld)->Arg(1)->Arg(8)->Arg(64);
BENCHMARK(BM_CountRunning)->Arg(1)->Arg(8)->Arg(64);
BENCHMARK(BM_CountStopped)->Arg(1)->Arg(8)->Arg(64);
BENCHMARK(BM_RampSmoothSettled)->Arg(1)->Arg(8)->Arg(64);
BENCHMARK(BM_RampSmoothChanging)->Arg(1)->Arg(8)->Arg(64);

}  // namespace
