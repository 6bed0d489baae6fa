// The perform routines of the five binary operators, every variant (signal, in place, scalar,
// scalar on the left), at vector sizes 1, 8 and 64, in ns per sample. The ideal loops (pair add,
// pair multiply) and the float32 peers run in the same program, and each routine's label names
// the two it is compared with.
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
#include "reference_benchmarks.h"
#include "times.h"

namespace {

using dp::bench::compare_with;
using dp::bench::run;

constexpr int vector_sizes[] = {1, 8, 64};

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

// What a routine is compared with: its ideal loop and its float32 peer.
struct Comparison {
  const char* ideal;
  const char* peer;
};

void signal_variant(benchmark::State& state, t_perfroutine routine, bool in_place,
                    Comparison comparison) {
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
  compare_with(state, comparison.ideal, comparison.peer);
  run(state, routine, w, n);
}

void scalar_variant(benchmark::State& state, t_perfroutine routine, Comparison comparison) {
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
  compare_with(state, comparison.ideal, comparison.peer);
  run(state, routine, w, n);
}

struct Routines {
  const char* name;
  t_perfroutine signal;
  t_perfroutine scalar;
  t_perfroutine scalar_left;  // null where the object reuses its scalar routine
  // The variants for operands whose hi-res inlets have no connection.
  t_perfroutine signal_plain;
  t_perfroutine scalar_plain;
  t_perfroutine scalar_left_plain;  // null where the object reuses its scalar routine
  Comparison two_signals;
  Comparison with_scalar;
};

const bool registered = [] {
  const Routines objects[] = {
      {"plus",
       DP_CHOSEN_CLONE(dp::plus::perform_signal),
       DP_CHOSEN_CLONE(dp::plus::perform_scalar),
       nullptr,
       DP_CHOSEN_CLONE(dp::plus::perform_signal_plain),
       DP_CHOSEN_CLONE(dp::plus::perform_scalar_plain),
       nullptr,
       {"pair_add", "add"},
       {"pair_add_scalar", "add_scalar"}},
      {"minus",
       DP_CHOSEN_CLONE(dp::minus::perform_signal),
       DP_CHOSEN_CLONE(dp::minus::perform_scalar),
       DP_CHOSEN_CLONE(dp::minus::perform_scalar_left),
       DP_CHOSEN_CLONE(dp::minus::perform_signal_plain),
       DP_CHOSEN_CLONE(dp::minus::perform_scalar_plain),
       DP_CHOSEN_CLONE(dp::minus::perform_scalar_left_plain),
       {"pair_add", "subtract"},
       {"pair_add_scalar", "subtract_scalar"}},
      {"times",
       DP_CHOSEN_CLONE(dp::times::perform_signal),
       DP_CHOSEN_CLONE(dp::times::perform_scalar),
       nullptr,
       DP_CHOSEN_CLONE(dp::times::perform_signal_plain),
       DP_CHOSEN_CLONE(dp::times::perform_scalar_plain),
       nullptr,
       {"pair_multiply", "multiply"},
       {"pair_multiply_scalar", "multiply_scalar"}},
      {"div",
       DP_CHOSEN_CLONE(dp::div::perform_signal),
       DP_CHOSEN_CLONE(dp::div::perform_scalar),
       DP_CHOSEN_CLONE(dp::div::perform_scalar_left),
       DP_CHOSEN_CLONE(dp::div::perform_signal_plain),
       DP_CHOSEN_CLONE(dp::div::perform_scalar_plain),
       DP_CHOSEN_CLONE(dp::div::perform_scalar_left_plain),
       {"pair_multiply", "divide"},
       {"pair_multiply_scalar", "divide_scalar"}},
      // No ideal loop for dp.pow~: its cost is the maths library's pow, which its peer pays too.
      {"pow",
       DP_CHOSEN_CLONE(dp::pow::perform_signal),
       DP_CHOSEN_CLONE(dp::pow::perform_scalar),
       DP_CHOSEN_CLONE(dp::pow::perform_scalar_left),
       DP_CHOSEN_CLONE(dp::pow::perform_signal_plain),
       DP_CHOSEN_CLONE(dp::pow::perform_scalar_plain),
       DP_CHOSEN_CLONE(dp::pow::perform_scalar_left_plain),
       {nullptr, "pow_double"},
       {nullptr, "pow_double"}},
  };
  auto sizes = [](benchmark::internal::Benchmark* b) {
    for (const int n : vector_sizes) b->Arg(n);
  };
  dp::bench::register_references({1, 8, 64});
  for (const Routines& o : objects) {
    const std::string name = o.name;
    benchmark::RegisterBenchmark((name + "/signal").c_str(), signal_variant, o.signal, false,
                                 o.two_signals)
        ->Apply(sizes);
    // The host may hand the same vector to an inlet and an outlet; the loops must stay
    // vectorised then too. Not for dp.pow~: run in place, its bases drift to 0 or 1, where the
    // maths library takes its short cuts.
    if (o.signal != DP_CHOSEN_CLONE(dp::pow::perform_signal)) {
      benchmark::RegisterBenchmark((name + "/signal_in_place").c_str(), signal_variant, o.signal,
                                   true, o.two_signals)
          ->Apply(sizes);
    }
    benchmark::RegisterBenchmark((name + "/scalar").c_str(), scalar_variant, o.scalar,
                                 o.with_scalar)
        ->Apply(sizes);
    if (o.scalar_left) {
      benchmark::RegisterBenchmark((name + "/scalar_left").c_str(), scalar_variant, o.scalar_left,
                                   o.with_scalar)
          ->Apply(sizes);
    }
    benchmark::RegisterBenchmark((name + "/signal_plain").c_str(), signal_variant, o.signal_plain,
                                 false, o.two_signals)
        ->Apply(sizes);
    benchmark::RegisterBenchmark((name + "/scalar_plain").c_str(), scalar_variant, o.scalar_plain,
                                 o.with_scalar)
        ->Apply(sizes);
    if (o.scalar_left_plain) {
      benchmark::RegisterBenchmark((name + "/scalar_left_plain").c_str(), scalar_variant,
                                   o.scalar_left_plain, o.with_scalar)
          ->Apply(sizes);
    }
  }
  return true;
}();

}  // namespace
