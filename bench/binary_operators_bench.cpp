// The perform routines of the five binary operators, signal and scalar variants, at vector sizes
// 64 and 512, in ns per sample. Two reference loops run beside them: a plain copy of one
// float32 vector (the cheapest loop over a vector), and the double-precision pair addition of
// dp.plus~ written as the plainest loop, built without instruction-set clones (baseline SSE2
// on x86-64), against which the clones' gain shows.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "bench_support.h"
#include "binary_operators.h"
#include "div.h"
#include "minus.h"
#include "plus.h"
#include "pow.h"
#include "times.h"

namespace {

using dp::bench::report;
using dp::bench::run;

constexpr int vector_sizes[] = {64, 512};

// Operands as pairs of doubles in [0.5, 2): positive bases and exponents of moderate size keep
// dp.pow~ off its special cases, and no division is by zero.
struct Vectors {
  explicit Vectors(int n) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> value(0.5, 2.0);
    for (auto* v : {&a_plain, &a_hires, &b_plain, &b_hires, &out_plain, &out_hires}) {
      v->resize(static_cast<size_t>(n));
    }
    for (int i = 0; i < n; ++i) {
      dp::split(value(random), a_plain.data(), a_hires.data(), i);
      dp::split(value(random), b_plain.data(), b_hires.data(), i);
    }
  }
  std::vector<float> a_plain, a_hires, b_plain, b_hires, out_plain, out_hires;
};

void signal_variant(benchmark::State& state, t_perfroutine routine, bool in_place) {
  const int n = static_cast<int>(state.range(0));
  Vectors v(n);
  dp::binary_operators::Record record{};
  float* out_plain = in_place ? v.a_plain.data() : v.out_plain.data();
  float* out_hires = in_place ? v.a_hires.data() : v.out_hires.data();
  t_int w[] = {0,
               reinterpret_cast<t_int>(&record),
               reinterpret_cast<t_int>(v.a_plain.data()),
               reinterpret_cast<t_int>(v.a_hires.data()),
               reinterpret_cast<t_int>(v.b_plain.data()),
               reinterpret_cast<t_int>(v.b_hires.data()),
               reinterpret_cast<t_int>(out_plain),
               reinterpret_cast<t_int>(out_hires),
               n};
  run(state, routine, w, n);
}

void scalar_variant(benchmark::State& state, t_perfroutine routine) {
  const int n = static_cast<int>(state.range(0));
  Vectors v(n);
  dp::binary_operators::Record record{};
  record.scalar = 1.25;
  t_int w[] = {0,
               reinterpret_cast<t_int>(&record),
               reinterpret_cast<t_int>(v.a_plain.data()),
               reinterpret_cast<t_int>(v.a_hires.data()),
               reinterpret_cast<t_int>(v.out_plain.data()),
               reinterpret_cast<t_int>(v.out_hires.data()),
               n};
  run(state, routine, w, n);
}

// ---- reference loops ----------------------------------------------------------------------------

[[gnu::noinline]] void copy_float32(const float* in, float* out, int n) {
  for (int i = 0; i < n; ++i) out[i] = in[i];
}

[[gnu::noinline]] void plain_pair_plus(const float* a_plain, const float* a_hires,
                                       const float* b_plain, const float* b_hires, float* out_plain,
                                       float* out_hires, int n) {
  for (int i = 0; i < n; ++i) {
    const double v = (static_cast<double>(a_hires[i]) + a_plain[i]) +
                     (static_cast<double>(b_hires[i]) + b_plain[i]);
    const float rounded = static_cast<float>(v);
    out_plain[i] = rounded;
    out_hires[i] = static_cast<float>(v - rounded);
  }
}

void reference_copy(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Vectors v(n);
  for (auto _ : state) {
    copy_float32(v.a_plain.data(), v.out_plain.data(), n);
    benchmark::ClobberMemory();
  }
  report(state, n);
}

void reference_plus(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Vectors v(n);
  for (auto _ : state) {
    plain_pair_plus(v.a_plain.data(), v.a_hires.data(), v.b_plain.data(), v.b_hires.data(),
                    v.out_plain.data(), v.out_hires.data(), n);
    benchmark::ClobberMemory();
  }
  report(state, n);
}

struct Routines {
  const char* name;
  t_perfroutine signal;
  t_perfroutine scalar;
  t_perfroutine scalar_left;  // null where the object reuses its scalar routine
};

const bool registered = [] {
  const Routines objects[] = {
      {"plus", dp::plus::perform_signal, dp::plus::perform_scalar, nullptr},
      {"minus", dp::minus::perform_signal, dp::minus::perform_scalar,
       dp::minus::perform_scalar_left},
      {"times", dp::times::perform_signal, dp::times::perform_scalar, nullptr},
      {"div", dp::div::perform_signal, dp::div::perform_scalar, dp::div::perform_scalar_left},
      {"pow", dp::pow::perform_signal, dp::pow::perform_scalar, dp::pow::perform_scalar_left},
  };
  auto sizes = [](benchmark::internal::Benchmark* b) {
    for (const int n : vector_sizes) b->Arg(n);
  };
  benchmark::RegisterBenchmark("reference/copy_float32", reference_copy)->Apply(sizes);
  benchmark::RegisterBenchmark("reference/plain_pair_plus", reference_plus)->Apply(sizes);
  for (const Routines& o : objects) {
    const std::string name = o.name;
    benchmark::RegisterBenchmark((name + "/signal").c_str(), signal_variant, o.signal, false)
        ->Apply(sizes);
    benchmark::RegisterBenchmark((name + "/scalar").c_str(), scalar_variant, o.scalar)
        ->Apply(sizes);
    if (o.scalar_left) {
      benchmark::RegisterBenchmark((name + "/scalar_left").c_str(), scalar_variant, o.scalar_left)
          ->Apply(sizes);
    }
  }
  // The host may hand the same vector to an inlet and an outlet; the loops must stay vectorised
  // then too.
  benchmark::RegisterBenchmark("plus/signal_in_place", signal_variant, dp::plus::perform_signal,
                               true)
      ->Apply(sizes);
  return true;
}();

}  // namespace
