// The x86-64-v4, x86-64-v3 and baseline clones of every perform routine of dp.phasor~, dp.line~,
// dp.count~, dp.rampsmooth~, dp.biquad~ and dp.filtercoeff~ give the same bits on the same
// inputs: each clone runs on its own copy of one record, for many vectors of sizes 1, 3, 8, 11,
// 16, 64 and 127 (short vectors take paths of their own), apart and in place (an inlet's vectors
// lent to the outlet of the same number), and every output sample and the records' bytes must agree
// with the baseline's apart. Clones the processor lacks are skipped.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "biquad.h"
#include "clones.h"
#include "count.h"
#include "filtercoeff.h"
#include "harness/harness.h"
#include "hires.h"
#include "line.h"
#include "phasor.h"
#include "rampsmooth.h"

namespace {

using dp::test::Harness;
using standin::Instance;

struct Clones {
  t_perfroutine v4, v3, baseline;
};

#define DP_CLONES_OF(routine) \
  Clones { routine##_v4, routine##_v3, routine##_baseline }

// Where the record and the vectors go in the routine's argument list.
enum class Layout {
  record_inputs_outputs,  // record, inlet vectors, outlet vectors, n
  outputs_record,         // outlet vectors, record, n
  inputs_outputs_record,  // inlet vectors, outlet vectors, record, n (then more inlets)
};

struct Variant {
  std::string name;
  Clones clones;
  std::string box;
  std::vector<std::string> messages;  // sent before the chain is built
  int inputs;                         // signal inlet vectors, in argument order
  int outputs;
  Layout layout;
  int leading_inputs;  // inputs before the outputs (the rest follow n, as dp.biquad~'s do)
  size_t record_size;
  std::function<void(t_object*)> adjust;  // connection flags, as the dsp method would set them
  std::function<float(int input, int64_t sample)> input;
};

// A pair signal for input k: two halves of a smooth, slowly changing double.
float pair_half(int input, int64_t sample, double centre, double depth) {
  const double v = centre + depth * std::sin(0.013 * static_cast<double>(sample) + input);
  const float plain = static_cast<float>(v);
  return input % 2 == 0 ? plain : static_cast<float>(v - static_cast<double>(plain));
}

std::vector<t_int> arguments(const Variant& v, void* record, std::vector<float*>& ins,
                             std::vector<float*>& outs, int n) {
  std::vector<t_int> w = {0};
  auto add = [&w](const void* p) { w.push_back(reinterpret_cast<t_int>(p)); };
  switch (v.layout) {
    case Layout::record_inputs_outputs:
      add(record);
      for (float* p : ins) add(p);
      for (float* p : outs) add(p);
      break;
    case Layout::outputs_record:
      for (float* p : outs) add(p);
      add(record);
      break;
    case Layout::inputs_outputs_record:
      for (int j = 0; j < v.leading_inputs; ++j) add(ins[static_cast<size_t>(j)]);
      for (float* p : outs) add(p);
      add(record);
      break;
  }
  w.push_back(n);
  if (v.layout == Layout::inputs_outputs_record) {
    for (size_t j = static_cast<size_t>(v.leading_inputs); j < ins.size(); ++j) add(ins[j]);
  }
  return w;
}

// Every output sample of `vectors` vectors of n, and the record at the end.
struct Outcome {
  std::vector<float> outputs;
  std::vector<unsigned char> record;
};

Outcome run_clone(const Variant& v, t_perfroutine routine, const std::vector<unsigned char>& start,
                  int n, int vectors, bool in_place) {
  auto storage = std::make_unique<std::max_align_t[]>(start.size() / sizeof(std::max_align_t) + 1);
  void* record = storage.get();
  std::memcpy(record, start.data(), start.size());
  std::vector<std::vector<float>> in(static_cast<size_t>(v.inputs), std::vector<float>(n));
  std::vector<std::vector<float>> out(static_cast<size_t>(v.outputs), std::vector<float>(n));
  std::vector<float*> ins, outs;
  for (int k = 0; k < v.outputs; ++k) outs.push_back(out[static_cast<size_t>(k)].data());
  for (int k = 0; k < v.inputs; ++k) {
    const bool shared = in_place && k < v.outputs;
    ins.push_back(shared ? outs[static_cast<size_t>(k)] : in[static_cast<size_t>(k)].data());
  }
  std::vector<t_int> w = arguments(v, record, ins, outs, n);
  Outcome result;
  for (int vector = 0; vector < vectors; ++vector) {
    for (int k = 0; k < v.inputs; ++k) {
      for (int i = 0; i < n; ++i) {
        ins[static_cast<size_t>(k)][i] = v.input(k, static_cast<int64_t>(vector) * n + i);
      }
    }
    routine(w.data());
    for (float* p : outs) result.outputs.insert(result.outputs.end(), p, p + n);
  }
  result.record.assign(static_cast<unsigned char*>(record),
                       static_cast<unsigned char*>(record) + start.size());
  return result;
}

std::vector<Variant> variants() {
  auto frequency = [](int k, int64_t i) { return pair_half(k, i, 700.0, 650.0); };
  auto none = [](int, int64_t) { return 0.0f; };
  auto steps = [](int k, int64_t i) { return pair_half(k, i / 7 * 7, 0.3, 2.0); };
  auto noise = [](int k, int64_t i) {
    return k % 2 == 0 ? static_cast<float>(std::sin(1.7 * static_cast<double>(i))) : 1e-9f;
  };
  // Input, then a0, a1, a2, b1, b2 near a stable resonant design.
  auto filter_inputs = [noise](int k, int64_t i) {
    if (k < 2) return noise(k, i);
    const double centre[5] = {0.0675, 0.135, 0.0675, -1.143, 0.4128};
    return pair_half(k, i, centre[(k - 2) / 2], 0.01);
  };
  // Frequency, gain and Q pairs.
  auto parameters = [](int k, int64_t i) {
    const double centre[3] = {2000.0, 1.5, 0.8};
    const double depth[3] = {1900.0, 1.0, 0.5};
    return pair_half(k, i, centre[k / 2], depth[k / 2]);
  };
  auto connect_coefficients = [](bool all) {
    return [all](t_object* r) {
      auto* x = reinterpret_cast<dp::biquad::Record*>(r);
      for (int j = 0; j < 5; ++j) x->coefficient_connected[j] = all || j % 2 == 0;
    };
  };
  auto connect_parameters = [](t_object* r) {
    auto* x = reinterpret_cast<dp::filtercoeff::Record*>(r);
    for (int16_t& flag : x->parameter_connected) flag = 1;
  };
  auto nothing = [](t_object*) {};
  using L = Layout;
  return {
      {"phasor signal",
       DP_CLONES_OF(dp::phasor::perform_signal),
       "dp.phasor~",
       {},
       2,
       2,
       L::record_inputs_outputs,
       0,
       sizeof(dp::phasor::Record),
       nothing,
       frequency},
      {"phasor scalar",
       DP_CLONES_OF(dp::phasor::perform_scalar),
       "dp.phasor~ 11025.5",
       {},
       0,
       2,
       L::record_inputs_outputs,
       0,
       sizeof(dp::phasor::Record),
       nothing,
       none},
      {"line",
       DP_CLONES_OF(dp::line::perform_scalar),
       "dp.line~",
       {"list 1 1 -2 0.5 0.5 0 4 2 3 0.1 9 1"},
       0,
       2,
       L::record_inputs_outputs,
       0,
       sizeof(dp::line::Record),
       nothing,
       none},
      {"count",
       DP_CLONES_OF(dp::count::perform_scalar),
       "dp.count~ 3 50",
       {"bang"},
       0,
       2,
       L::outputs_record,
       0,
       sizeof(dp::count::Record),
       nothing,
       none},
      {"rampsmooth",
       DP_CLONES_OF(dp::rampsmooth::perform_signal),
       "dp.rampsmooth~ 5",
       {},
       2,
       2,
       L::record_inputs_outputs,
       0,
       sizeof(dp::rampsmooth::Record),
       nothing,
       steps},
      {"biquad fixed",
       DP_CLONES_OF(dp::biquad::perform_fixed),
       "dp.biquad~ 0.0675 0.135 0.0675 -1.143 0.4128",
       {},
       2,
       2,
       L::inputs_outputs_record,
       2,
       sizeof(dp::biquad::Record),
       nothing,
       noise},
      {"biquad three coefficient signals",
       DP_CLONES_OF(dp::biquad::perform_signal_coefficients),
       "dp.biquad~ 0.0675 0.135 0.0675 -1.143 0.4128",
       {},
       12,
       2,
       L::inputs_outputs_record,
       2,
       sizeof(dp::biquad::Record),
       connect_coefficients(false),
       filter_inputs},
      {"biquad five coefficient signals",
       DP_CLONES_OF(dp::biquad::perform_signal_coefficients),
       "dp.biquad~",
       {},
       12,
       2,
       L::inputs_outputs_record,
       2,
       sizeof(dp::biquad::Record),
       connect_coefficients(true),
       filter_inputs},
      {"filtercoeff fixed",
       DP_CLONES_OF(dp::filtercoeff::perform_fixed),
       "dp.filtercoeff~ peaknotch",
       {"list 3000 2 0.7"},
       0,
       10,
       L::outputs_record,
       0,
       sizeof(dp::filtercoeff::Record),
       nothing,
       none},
      {"filtercoeff parameter signals",
       DP_CLONES_OF(dp::filtercoeff::perform_signal_parameters),
       "dp.filtercoeff~ lowshelf",
       {},
       6,
       10,
       L::inputs_outputs_record,
       6,
       sizeof(dp::filtercoeff::Record),
       connect_parameters,
       parameters},
      {"filtercoeff parameter signals resampled",
       DP_CLONES_OF(dp::filtercoeff::perform_signal_parameters),
       "dp.filtercoeff~ bandpass 5",
       {},
       6,
       10,
       L::inputs_outputs_record,
       6,
       sizeof(dp::filtercoeff::Record),
       connect_parameters,
       parameters},
  };
}

// Each clone the processor has, apart and in place, against the baseline apart.
TEST(GeneratorFilterClones, EveryLevelApartAndInPlaceGivesTheBaselineBits) {
  for (const Variant& v : variants()) {
    std::vector<std::pair<const char*, t_perfroutine>> routines = {{"baseline", v.clones.baseline}};
    if (dp::isa_level >= 3) routines.push_back({"v3", v.clones.v3});
    if (dp::isa_level >= 4) routines.push_back({"v4", v.clones.v4});
    for (int n : {1, 3, 8, 11, 16, 64, 127}) {
      SCOPED_TRACE(v.name + ", n " + std::to_string(n));
      Harness h(44100, 64);
      Instance* x = h.create(v.box);
      for (const std::string& m : v.messages) h.send(x, 0, m);
      h.run(64);  // the dsp method has filled in the rate
      v.adjust(x->record);
      const auto* bytes = reinterpret_cast<const unsigned char*>(x->record);
      const std::vector<unsigned char> start(bytes, bytes + v.record_size);
      const int vectors = 640 / n + 2;
      const Outcome reference = run_clone(v, v.clones.baseline, start, n, vectors, false);
      for (bool in_place : {false, true}) {
        if (in_place && v.inputs == 0) continue;
        for (const auto& [level, routine] : routines) {
          if (!in_place && routine == v.clones.baseline) continue;
          const Outcome run = run_clone(v, routine, start, n, vectors, in_place);
          const std::string what = std::string(level) + (in_place ? " in place" : " apart");
          ASSERT_EQ(run.outputs.size(), reference.outputs.size());
          for (size_t i = 0; i < run.outputs.size(); ++i) {
            ASSERT_EQ(dp::test::bits(run.outputs[i]), dp::test::bits(reference.outputs[i]))
                << what << ", output sample " << i;
          }
          EXPECT_EQ(run.record, reference.record) << what << ", record";
        }
      }
    }
  }
}

// Output k's samples of an outcome of vectors of n, in the order they were made.
std::vector<float> stream(const Outcome& o, int outputs, int k, int n) {
  std::vector<float> s;
  for (size_t at = static_cast<size_t>(k) * n; at < o.outputs.size();
       at += static_cast<size_t>(outputs) * n) {
    s.insert(s.end(), o.outputs.begin() + static_cast<std::ptrdiff_t>(at),
             o.outputs.begin() + static_cast<std::ptrdiff_t>(at) + n);
  }
  return s;
}

// Where a routine's samples do not depend on how the host cuts them into vectors (a phase, a
// count, one long ramp, a filter, a smoother of finite inputs), vectors of 8, 11 and 16, which
// run the short paths, give every clone the samples the baseline gives in vectors of 64.
TEST(GeneratorFilterClones, ShortVectorsGiveTheSamplesOfLongOnes) {
  std::vector<Variant> chosen;
  for (const Variant& v : variants()) {
    if (v.name.rfind("filtercoeff", 0) == 0) continue;
    if (v.name == "line") {
      Variant ramp = v;
      ramp.name = "line, one long ramp";
      ramp.messages = {"list 1 1000"};
      chosen.push_back(ramp);
      continue;
    }
    chosen.push_back(v);
  }
  constexpr int total = 704;  // a whole number of vectors of 8, 11, 16 and 64
  for (const Variant& v : chosen) {
    Harness h(44100, 64);
    Instance* x = h.create(v.box);
    for (const std::string& m : v.messages) h.send(x, 0, m);
    h.run(64);
    v.adjust(x->record);
    const auto* bytes = reinterpret_cast<const unsigned char*>(x->record);
    const std::vector<unsigned char> start(bytes, bytes + v.record_size);
    const Outcome reference = run_clone(v, v.clones.baseline, start, 64, total / 64, false);
    std::vector<std::pair<const char*, t_perfroutine>> routines = {{"baseline", v.clones.baseline}};
    if (dp::isa_level >= 3) routines.push_back({"v3", v.clones.v3});
    if (dp::isa_level >= 4) routines.push_back({"v4", v.clones.v4});
    for (const int n : {8, 11, 16}) {
      for (const auto& [level, routine] : routines) {
        SCOPED_TRACE(v.name + ", " + level + ", n " + std::to_string(n));
        const Outcome run = run_clone(v, routine, start, n, total / n, false);
        for (int k = 0; k < v.outputs; ++k) {
          const std::vector<float> expected = stream(reference, v.outputs, k, 64);
          const std::vector<float> actual = stream(run, v.outputs, k, n);
          ASSERT_EQ(actual.size(), expected.size());
          for (size_t i = 0; i < actual.size(); ++i) {
            ASSERT_EQ(dp::test::bits(actual[i]), dp::test::bits(expected[i]))
                << "outlet " << k << ", sample " << i;
          }
        }
      }
    }
  }
}

}  // namespace
