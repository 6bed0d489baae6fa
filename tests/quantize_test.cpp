// dp.quantize~: truncation to multiples of a quantum in both variants, the pass-through of tiny
// quanta and of quotients outside the 32-bit range, the connection rule and the number inlets.
#include "quantize.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "harness/expect.h"
#include "harness/harness.h"

namespace {

using dp::test::bits;
using dp::test::expect_help_texts;
using dp::test::Harness;
using dp::test::Pair;
using dp::test::split_pair;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kTwo31 = 2147483648.0f;

// What a sample should come out as: the input halves copied unchanged, or the split of a value
// (NaN: both halves NaN).
struct Want {
  bool pass;
  double value;
};
constexpr Want kPass{true, 0.0};
Want value(double v) { return {false, v}; }

void expect_sample(float plain, float hires, Pair input, Want want, size_t i) {
  if (want.pass) {
    EXPECT_EQ(bits(plain), bits(input.plain)) << "sample " << i << " should pass: " << plain;
    EXPECT_EQ(bits(hires), bits(input.hires)) << "sample " << i << " should pass: " << hires;
  } else if (std::isnan(want.value)) {
    EXPECT_TRUE(std::isnan(plain)) << "sample " << i << ": " << plain;
    EXPECT_TRUE(std::isnan(hires)) << "sample " << i << ": " << hires;
  } else {
    const Pair w = split_pair(want.value);
    EXPECT_EQ(bits(plain), bits(w.plain))
        << "sample " << i << ": " << plain << ", want " << w.plain;
    EXPECT_EQ(bits(hires), bits(w.hires))
        << "sample " << i << ": " << hires << ", want " << w.hires;
  }
}

enum class Variant { kSignal, kScalar };

// Runs a vector size of 4 for two vectors: the input pair on inlets 0 and 1, the quantum as a
// float32 on inlets 2 and 3 (signal variant) or as the number `quantum` (scalar variant).
void run_case(Variant variant, bool in_place, Pair input, double quantum, Want want) {
  Harness h(44100, 4);
  h.set_in_place(in_place);
  auto* object = h.create("dp.quantize~");
  ASSERT_NE(object, nullptr);
  h.constant(object, 0, input.plain);
  h.constant(object, 1, input.hires);
  if (variant == Variant::kSignal) {
    // The quanta of the table are float32 values: the hi-res half is 0 (also for an infinite
    // quantum, whose split would give a NaN half).
    h.constant(object, 2, static_cast<float>(quantum));
    h.constant(object, 3, 0.0f);
  } else {
    h.send_float(object, 2, quantum);
  }
  h.run(8);
  const std::vector<float>& plain = h.output(object, 0);
  const std::vector<float>& hires = h.output(object, 1);
  ASSERT_EQ(plain.size(), 8u);
  for (size_t i = 0; i < plain.size(); ++i) expect_sample(plain[i], hires[i], input, want, i);
}

TEST(Quantize, HelpTexts) {
  Harness h;
  auto* object = h.create("dp.quantize~");
  ASSERT_NE(object, nullptr);
  expect_help_texts(object,
                    {"(signal) Input", "(signal) Hi-Res Input",
                     "(signal) Quantize to nearest multiple of", "(signal) Hi-Res Quantize"},
                    {"(signal) Output", "(signal) Hi-Res Output"});
}

struct QuantizeCase {
  const char* name;
  Pair input;
  double quantum;  // a float32 value, so that the scalar variant gets it exactly by a message
  Want signal;     // the quantum on inlets 2 and 3: x / q
  Want scalar;     // the quantum as a number: x * (1 / q)
};

TEST(Quantize, WorkedValuesInBothVariants) {
  const std::vector<QuantizeCase> cases = {
      {"7.3 by 2", split_pair(7.3), 2, value(6), value(6)},
      {"-7.3 by 2", split_pair(-7.3), 2, value(-6), value(-6)},
      {"2.5 by 1", {2.5f, 0}, 1, value(2), value(2)},
      {"-2.5 by 1", {-2.5f, 0}, 1, value(-2), value(-2)},
      {"2.5 by -1", {2.5f, 0}, -1, value(2), value(2)},
      // 49 / 49 is exactly 1, 49 * (1 / 49) is 0.9999999999999999.
      {"49 by 49", {49, 0}, 49, value(49), value(0)},
      // The truncation of -0.5 is a whole 0, so 0 x 1 is +0; 0.5 by -1 gives 0 x -1 = -0.
      {"-0.5 by 1", {-0.5f, 0}, 1, value(0.0), value(0.0)},
      {"0.5 by -1", {0.5f, 0}, -1, value(-0.0), value(-0.0)},
      // The pair carries 2^31 - 0.5, which a float32 cannot.
      {"2147483647.5 by 1", {kTwo31, -0.5f}, 1, value(2147483647), value(2147483647)},
      {"2147483648 by 1", {kTwo31, 0}, 1, kPass, kPass},
      // A pair whose halves are not the split of their join passes as it is: no join and split.
      {"halves 2^31 and 2^31", {kTwo31, kTwo31}, 1, kPass, kPass},
      {"-2147483648.5 by 1", {-kTwo31, -0.5f}, 1, value(-2147483648.0), value(-2147483648.0)},
      {"-2147483649 by 1", {-kTwo31, -1}, 1, kPass, kPass},
      {"3e9 by -1", {3e9f, 0}, -1, kPass, kPass},
      {"quantum 0", {1, 1}, 0, kPass, kPass},
      {"quantum 1e-17", {1.5f, 0}, 1e-17f, kPass, kPass},
      // Above the threshold but below 2^-53: cut, 1.5 quanta to one quantum.
      {"quantum 1.2e-17",
       {static_cast<float>(1.5 * static_cast<double>(1.2e-17f)), 0},
       1.2e-17f,
       value(1.2e-17f),
       value(1.2e-17f)},
      // 1 / 2e-17 is far above 2^31.
      {"quantum 2e-17", {1, 0}, 2e-17f, kPass, kPass},
      {"quantum NaN", {7.5f, 0.25f}, kNaN, kPass, kPass},
      {"NaN input", {kNaN, 0}, 2, kPass, kPass},
      {"NaN in the hi-res half", {1, kNaN}, 2, kPass, kPass},
      {"infinite input", {kInf, 0}, 2, kPass, kPass},
      {"minus infinite input", {-kInf, 0}, 2, kPass, kPass},
      // x / inf and x * (1 / inf) are 0, and 0 x inf is NaN.
      {"infinite quantum", {5, 0}, kInf, value(NAN), value(NAN)},
      {"infinite input and quantum", {kInf, 0}, kInf, kPass, kPass},
  };
  for (bool in_place : {false, true}) {
    for (const QuantizeCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (in_place ? ", in place" : ", separate vectors"));
      {
        SCOPED_TRACE("signal variant");
        run_case(Variant::kSignal, in_place, c.input, c.quantum, c.signal);
      }
      {
        SCOPED_TRACE("scalar variant");
        run_case(Variant::kScalar, in_place, c.input, c.quantum, c.scalar);
      }
    }
  }
}

// Passing and cut samples side by side in one vector: each sample decides for itself.
TEST(Quantize, EachSampleOfAVectorDecidesAlone) {
  const std::vector<Pair> inputs = {
      split_pair(7.3), {2 * kTwo31, 0}, {kNaN, 0},         split_pair(-7.3),
      {kInf, 1},       {3, 0},          {-2 * kTwo31, -2}, {kTwo31, -2},
      {0.5f, 0},       {-kInf, 0},      {9, 0.5f},         {kTwo31, kTwo31},
      {-1, 0},         {100, 0},        {kNaN, kNaN},      {1e9f, 0},
  };
  const std::vector<Want> wants = {
      value(6), kPass, kPass,    value(-6), kPass,    value(2),   kPass, value(2147483646),
      value(0), kPass, value(8), kPass,     value(0), value(100), kPass, value(1e9)};
  for (Variant variant : {Variant::kSignal, Variant::kScalar}) {
    for (bool in_place : {false, true}) {
      SCOPED_TRACE(std::string(variant == Variant::kSignal ? "signal" : "scalar") +
                   (in_place ? ", in place" : ", separate vectors"));
      Harness h(44100, 16);
      h.set_in_place(in_place);
      auto* object = h.create("dp.quantize~ 2");
      std::vector<float> plain, hires;
      for (const Pair& p : inputs) {
        plain.push_back(p.plain);
        hires.push_back(p.hires);
      }
      h.signal(object, 0, plain);
      h.signal(object, 1, hires);
      if (variant == Variant::kSignal) h.constant(object, 2, 2.0f);
      h.run(16);
      for (size_t i = 0; i < inputs.size(); ++i) {
        expect_sample(h.output(object, 0)[i], h.output(object, 1)[i], inputs[i], wants[i], i);
      }
    }
  }
}

// The threshold is only reachable exactly through the record: messages carry float32 values.
TEST(Quantize, ThresholdBoundInTheScalarVariant) {
  struct ThresholdCase {
    const char* name;
    double quantum;
    bool passes;
  };
  const double above = std::nextafter(dp::quantize::kThreshold, 1.0);
  const std::vector<ThresholdCase> cases = {
      {"at the threshold", dp::quantize::kThreshold, true},
      {"at minus the threshold", -dp::quantize::kThreshold, true},
      {"just above", above, false},
      {"just below minus the threshold", -above, false},
      {"2^-53 / 10", 1.1102230246251565e-17, false},
  };
  for (const ThresholdCase& c : cases) {
    SCOPED_TRACE(c.name);
    dp::quantize::Record record{};
    record.quantum = c.quantum;
    // About 1.5 quanta: one quantum when cut.
    std::vector<float> in(4, static_cast<float>(1.5 * std::fabs(c.quantum)));
    std::vector<float> in_hires(4, 0.0f);
    std::vector<float> out(4, -7.0f), out_hires(4, -7.0f);
    t_int w[] = {0,
                 reinterpret_cast<t_int>(&record),
                 reinterpret_cast<t_int>(in.data()),
                 reinterpret_cast<t_int>(in_hires.data()),
                 reinterpret_cast<t_int>(out.data()),
                 reinterpret_cast<t_int>(out_hires.data()),
                 4};
    EXPECT_EQ(dp::quantize::perform_scalar(w), w + 7);
    // A negative quantum gives the multiples of its magnitude: -1 x q.
    const Want want = c.passes ? kPass : value(std::fabs(c.quantum));
    for (size_t i = 0; i < 4; ++i) expect_sample(out[i], out_hires[i], {in[i], 0.0f}, want, i);
  }
}

// The quantum signal is a pair like the input: both halves join before the threshold test and
// the division. Taken from the plain half alone, each row would come out otherwise (50331648
// twice, then one quantum of 4e-17).
TEST(Quantize, TheQuantumsHiResHalfCounts) {
  struct Row {
    const char* name;
    Pair input;
    Pair quantum;
    Want want;
  };
  // 16777217, which a float32 cannot carry.
  const Pair q16777217{16777216.0f, 1.0f};
  const Row rows[] = {
      {"3 x 16777217 by 16777217", split_pair(3 * 16777217.0), q16777217, value(3 * 16777217.0)},
      {"3 x 16777217 - 1 by 16777217", split_pair(3 * 16777217.0 - 1), q16777217,
       value(2 * 16777217.0)},
      // The halves join to about 5e-18, below the threshold: the sample passes.
      {"a quantum pair below the threshold", {6e-17f, 0}, {4e-17f, -3.5e-17f}, kPass},
  };
  for (bool in_place : {false, true}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.name) + (in_place ? ", in place" : ", separate vectors"));
      Harness h(44100, 4);
      h.set_in_place(in_place);
      auto* object = h.create("dp.quantize~ 1");
      ASSERT_NE(object, nullptr);
      h.constant(object, 0, row.input.plain);
      h.constant(object, 1, row.input.hires);
      h.constant(object, 2, row.quantum.plain);
      h.constant(object, 3, row.quantum.hires);
      h.run(8);
      ASSERT_EQ(h.output(object, 0).size(), 8u);
      for (size_t i = 0; i < 8; ++i) {
        expect_sample(h.output(object, 0)[i], h.output(object, 1)[i], row.input, row.want, i);
      }
    }
  }
}

TEST(Quantize, ConnectionRule) {
  {
    SCOPED_TRACE("nothing connected: the zero quantum pair, cut, is 0");
    Harness h(44100, 4);
    h.set_marker(-7.0f);
    auto* object = h.create("dp.quantize~ 2");
    h.run(4);
    for (int outlet : {0, 1})
      for (float v : h.output(object, outlet)) EXPECT_EQ(bits(v), bits(0.0f));
  }
  {
    SCOPED_TRACE("inlet 0 unconnected: the quantum pair is cut by the number");
    Harness h(44100, 4);
    auto* object = h.create("dp.quantize~ 2");
    const Pair q = split_pair(7.3);
    h.constant(object, 2, q.plain);
    h.constant(object, 3, q.hires);
    h.run(4);
    for (double v : h.joined(object, 0)) EXPECT_EQ(v, 6.0);
  }
  {
    SCOPED_TRACE("inlet 2 unconnected: inlet 3 plays no part");
    Harness h(44100, 4);
    auto* object = h.create("dp.quantize~ 2");
    h.constant(object, 0, 7.3f);
    h.constant(object, 3, 5.0f);
    h.run(4);
    for (double v : h.joined(object, 0)) EXPECT_EQ(v, 6.0);
  }
  {
    SCOPED_TRACE("both plain inlets connected, hi-res inlets not: read as zeros");
    Harness h(44100, 4);
    auto* object = h.create("dp.quantize~ 100");
    h.constant(object, 0, 7.3f);
    h.constant(object, 2, 2.0f);
    h.run(4);
    for (double v : h.joined(object, 0)) EXPECT_EQ(v, 6.0);
  }
}

TEST(Quantize, ANumberAtAnyInletSetsTheQuantum) {
  for (const char* message : {"float 2", "int 2"}) {
    for (int inlet = 0; inlet < 4; ++inlet) {
      SCOPED_TRACE(std::string(message) + " at inlet " + std::to_string(inlet));
      Harness h(44100, 4);
      auto* object = h.create("dp.quantize~ 5");
      h.constant(object, 0, 7.5f);
      h.run(4);
      h.send(object, inlet, message);
      h.run(4);
      const std::vector<double> out = h.joined(object, 0);
      EXPECT_EQ(out[3], 5.0);  // before the message
      EXPECT_EQ(out[4], 6.0);  // from the next vector on
      EXPECT_TRUE(h.console_since_start().empty());
    }
  }
}

TEST(Quantize, WithoutArgumentEverySamplePassesUntilAQuantumArrives) {
  Harness h(44100, 4);
  auto* object = h.create("dp.quantize~");
  h.constant(object, 0, 7.3f);
  h.constant(object, 1, 1e-7f);
  h.run(4);
  h.send(object, 0, "float 0.5");
  h.run(4);
  const std::vector<float>& plain = h.output(object, 0);
  const std::vector<float>& hires = h.output(object, 1);
  EXPECT_EQ(bits(plain[0]), bits(7.3f));
  EXPECT_EQ(bits(hires[0]), bits(1e-7f));
  EXPECT_EQ(h.joined(object, 0)[4], 7.0);
}

TEST(Quantize, DisabledLeavesOutputsAlone) {
  for (bool signal_quantum : {false, true}) {
    SCOPED_TRACE(signal_quantum ? "signal variant" : "scalar variant");
    Harness h(44100, 4);
    h.set_marker(-7.0f);
    auto* object = h.create("dp.quantize~ 2");
    h.constant(object, 0, 7.3f);
    if (signal_quantum) h.constant(object, 2, 2.0f);
    h.set_disabled(object, true);
    h.run(4);
    for (int outlet : {0, 1})
      for (float v : h.output(object, outlet)) EXPECT_EQ(v, -7.0f) << outlet;
  }
}

}  // namespace
