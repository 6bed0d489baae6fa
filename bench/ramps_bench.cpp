// The perform routines of dp.phasor~, dp.line~, dp.count~ and dp.rampsmooth~ at vector sizes 64
// and 512, in ns per sample. Each routine carries its state from sample to sample (a phase, a
// ramp value, a count, a smoothed value), so none of them vectorises; the figures show the cost
// of that chain and of the pair split. Records are filled here, as the dsp methods would.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "bench_support.h"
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

void BM_PhasorScalar(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<float> out(static_cast<size_t>(n)), out_hires(out.size());
  dp::phasor::Record x{};
  x.phase_step_per_hz = dp::phasor::step_per_hz(48000.0f);
  x.frequency = 440.0;
  t_int w[] = {0, as_word(&x), as_word(out.data()), as_word(out_hires.data()), n};
  run(state, dp::phasor::perform_scalar, w, n);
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
  run(state, dp::phasor::perform_signal, w, n);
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
  run(state, dp::count::perform_scalar, w, n);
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
  run(state, dp::rampsmooth::perform_signal, w, n);
}

void BM_RampSmoothSettled(benchmark::State& state) { rampsmooth(state, false); }
void BM_RampSmoothChanging(benchmark::State& state) { rampsmooth(state, true); }

BENCHMARK(BM_PhasorScalar)->Arg(64)->Arg(512);
BENCHMARK(BM_PhasorSignal)->Arg(64)->Arg(512);
BENCHMARK(BM_LineRamp)->Arg(64)->Arg(512);
BENCHMARK(BM_LineHeld)->Arg(64)->Arg(512);
BENCHMARK(BM_CountRunning)->Arg(64)->Arg(512);
BENCHMARK(BM_CountStopped)->Arg(64)->Arg(512);
BENCHMARK(BM_RampSmoothSettled)->Arg(64)->Arg(512);
BENCHMARK(BM_RampSmoothChanging)->Arg(64)->Arg(512);

}  // namespace
