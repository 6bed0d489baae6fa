// The perform routines of dp.biquad~ (fixed coefficients; signal coefficients on one and on all
// five pairs) and of dp.filtercoeff~ (fixed parameters; a frequency signal recomputed once per
// vector, resampling interval 0, and every second sample, interval 1), at vector sizes 1, 8 and
// 64, in ns per sample. Beside them, a model of the float32 peer's loop compiled and cloned the
// same way, for the ratio in the same run: a biquad in float32, direct form II, whose feedback
// sum is flushed to 0 when its magnitude is very small or very large (the shape of Pd's
// biquad~).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "bench_support.h"
#include "biquad.h"
#include "clones.h"
#include "filter_coefficients.h"
#include "filtercoeff.h"
#include "hires.h"

namespace {

using dp::bench::run;

namespace fc = dp::filter_coefficients;

constexpr int vector_sizes[] = {1, 8, 64};

std::vector<float> vector_of(int n, float value) { return std::vector<float>(n, value); }

t_int word(const void* p) { return reinterpret_cast<t_int>(p); }

// A 1 kHz lowpass at 44.1 kHz, fed with white noise as a hi-res pair.
struct BiquadVectors {
  explicit BiquadVectors(int n) : in_plain(n), in_hires(n), out_plain(n), out_hires(n) {
    std::mt19937 random(6);
    std::uniform_real_distribution<double> noise(-1, 1);
    for (int i = 0; i < n; ++i) dp::split(noise(random), in_plain.data(), in_hires.data(), i);
    const fc::Coefficients c = fc::compute(fc::lowpass, 1000, 1, 0.7071, 44100);
    const double values[5] = {c.a0, c.a1, c.a2, c.b1, c.b2};
    for (int j = 0; j < 5; ++j) {
      coefficient_plain[j] = vector_of(n, 0);
      coefficient_hires[j] = vector_of(n, 0);
      for (int i = 0; i < n; ++i) {
        dp::split(values[j], coefficient_plain[j].data(), coefficient_hires[j].data(), i);
      }
    }
    record.a0 = c.a0;
    record.a1 = c.a1;
    record.a2 = c.a2;
    record.b1 = c.b1;
    record.b2 = c.b2;
  }
  std::vector<float> in_plain, in_hires, out_plain, out_hires;
  std::vector<float> coefficient_plain[5], coefficient_hires[5];
  dp::biquad::Record record{};
};

struct FloatBiquad {
  float last, previous;
  float fb1, fb2, ff1, ff2, ff3;
};

DP_PERFORM_BODY t_int* float_biquad_body(t_int* w) {
  const float* in = reinterpret_cast<const float*>(w[1]);
  float* out = reinterpret_cast<float*>(w[2]);
  auto* x = reinterpret_cast<FloatBiquad*>(w[3]);
  const auto n = static_cast<int32_t>(w[4]);
  float last = x->last, previous = x->previous;
  const float fb1 = x->fb1, fb2 = x->fb2, ff1 = x->ff1, ff2 = x->ff2, ff3 = x->ff3;
  for (int32_t i = 0; i < n; ++i) {
    float sum = in[i] + fb1 * last + fb2 * previous;
    uint32_t u;
    std::memcpy(&u, &sum, sizeof u);
    // Exponent bits 29 and 30 equal: below about 2^-64 or above 2^64 in magnitude.
    if ((u & 0x20000000u) == ((u >> 1) & 0x20000000u)) sum = 0.0f;
    out[i] = ff1 * sum + ff2 * last + ff3 * previous;
    previous = last;
    last = sum;
  }
  x->last = last;
  x->previous = previous;
  return w + 5;
}

DP_PERFORM_CLONES(float_biquad, float_biquad_body)

void FloatBiquadModel(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  BiquadVectors v(n);
  std::vector<float> out(static_cast<size_t>(n));
  const fc::Coefficients c = fc::compute(fc::lowpass, 1000, 1, 0.7071, 44100);
  FloatBiquad x{0.0f,
                0.0f,
                static_cast<float>(-c.b1),
                static_cast<float>(-c.b2),
                static_cast<float>(c.a0),
                static_cast<float>(c.a1),
                static_cast<float>(c.a2)};
  t_int w[] = {0, word(v.in_plain.data()), word(out.data()), word(&x), static_cast<t_int>(n)};
  run(state, DP_CHOSEN_CLONE(float_biquad), w, n);
}

void BiquadFixed(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  BiquadVectors v(n);
  t_int w[] = {0,
               word(v.in_plain.data()),
               word(v.in_hires.data()),
               word(v.out_plain.data()),
               word(v.out_hires.data()),
               word(&v.record),
               static_cast<t_int>(n)};
  run(state, DP_CHOSEN_CLONE(dp::biquad::perform_fixed), w, n);
}

void BiquadSignalCoefficients(benchmark::State& state, int connected) {
  const int n = static_cast<int>(state.range(0));
  BiquadVectors v(n);
  for (int j = 0; j < 5; ++j) v.record.coefficient_connected[j] = j < connected ? 1 : 0;
  t_int w[17] = {0,
                 word(v.in_plain.data()),
                 word(v.in_hires.data()),
                 word(v.out_plain.data()),
                 word(v.out_hires.data()),
                 word(&v.record),
                 static_cast<t_int>(n)};
  for (int j = 0; j < 5; ++j) {
    w[7 + 2 * j] = word(v.coefficient_plain[j].data());
    w[8 + 2 * j] = word(v.coefficient_hires[j].data());
  }
  run(state, DP_CHOSEN_CLONE(dp::biquad::perform_signal_coefficients), w, n);
}

struct FiltercoeffVectors {
  explicit FiltercoeffVectors(int n) {
    for (auto& v : inlets) v = vector_of(n, 0);
    for (auto& v : outlets) v = vector_of(n, 0);
    // A slow sweep, so that every recomputation sees a new frequency.
    for (int i = 0; i < n; ++i) inlets[0][i] = 200.0f + 3.0f * static_cast<float>(i);
    record.filter_mode = fc::lowpass;
    record.sample_rate = 44100;
    record.frequency = 1000;
    record.q = 0.7071;
    record.gain = 1;
  }
  std::vector<float> inlets[6], outlets[10];
  dp::filtercoeff::Record record{};
};

void FiltercoeffFixed(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  FiltercoeffVectors v(n);
  t_int w[13] = {0};
  for (int j = 0; j < 10; ++j) w[1 + j] = word(v.outlets[j].data());
  w[11] = word(&v.record);
  w[12] = static_cast<t_int>(n);
  run(state, DP_CHOSEN_CLONE(dp::filtercoeff::perform_fixed), w, n);
}

void FiltercoeffSignalFrequency(benchmark::State& state, int32_t interval) {
  const int n = static_cast<int>(state.range(0));
  FiltercoeffVectors v(n);
  v.record.resamp_interval = interval;
  v.record.parameter_connected[0] = 1;
  t_int w[19] = {0};
  for (int j = 0; j < 6; ++j) w[1 + j] = word(v.inlets[j].data());
  for (int j = 0; j < 10; ++j) w[7 + j] = word(v.outlets[j].data());
  w[17] = word(&v.record);
  w[18] = static_cast<t_int>(n);
  run(state, DP_CHOSEN_CLONE(dp::filtercoeff::perform_signal_parameters), w, n);
}

void sizes(benchmark::internal::Benchmark* b) {
  for (int n : vector_sizes) b->Arg(n);
}

BENCHMARK(FloatBiquadModel)->Apply(sizes);
BENCHMARK(BiquadFixed)->Apply(sizes);
BENCHMARK_CAPTURE(BiquadSignalCoefficients, one_pair, 1)->Apply(sizes);
BENCHMARK_CAPTURE(BiquadSignalCoefficients, all_five_pairs, 5)->Apply(sizes);
BENCHMARK(FiltercoeffFixed)->Apply(sizes);
BENCHMARK_CAPTURE(FiltercoeffSignalFrequency, interval_0, 0)->Apply(sizes);
BENCHMARK_CAPTURE(FiltercoeffSignalFrequency, interval_1, 1)->Apply(sizes);

}  // namespace
