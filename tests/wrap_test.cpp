// dp.wrap~: wrapping and folding with the modulo and the input each as a signal or a number,
// the quotient against the reciprocal product, quotients beyond the 32-bit range, non-finite
// inputs, and the messages.
#include "wrap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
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

// Where the modulo comes from: the creation argument, a float at inlet 2, or a signal there.
enum class ModuloFrom { kArgument, kMessage, kSignal };
// Where the input comes from: a signal pair at inlets 0 and 1, or a float at inlet 0.
enum class InputFrom { kSignal, kNumber };

const char* name_of(ModuloFrom m) {
  return m == ModuloFrom::kArgument  ? "modulo argument"
         : m == ModuloFrom::kMessage ? "modulo message"
                                     : "modulo signal";
}
const char* name_of(InputFrom i) {
  return i == InputFrom::kSignal ? "input signal" : "input number";
}

struct WrapSetup {
  int mode;
  float modulo;
  ModuloFrom modulo_from;
  Pair input;  // a number input takes input.plain
  InputFrom input_from;
  bool in_place;
};

// Two vectors of 4 samples; the pair of outlets 0 and 1.
struct Outputs {
  std::vector<float> plain;
  std::vector<float> hires;
};
Outputs run_wrap(const WrapSetup& s) {
  Harness h(44100, 4);
  h.set_in_place(s.in_place);
  char box[96];
  const float argument = s.modulo_from == ModuloFrom::kArgument ? s.modulo : 1.0f;
  std::snprintf(box, sizeof box, "dp.wrap~ %.9g %d", static_cast<double>(argument), s.mode);
  auto* object = h.create(box);
  if (!object) return {};
  if (s.modulo_from == ModuloFrom::kMessage) h.send_float(object, 2, s.modulo);
  if (s.modulo_from == ModuloFrom::kSignal) h.constant(object, 2, s.modulo);
  if (s.input_from == InputFrom::kSignal) {
    h.constant(object, 0, s.input.plain);
    h.constant(object, 1, s.input.hires);
  } else {
    h.send_float(object, 0, s.input.plain);
  }
  h.run(8);
  return {h.output(object, 0), h.output(object, 1)};
}

// Every sample is the split of `want` (both halves NaN for a NaN).
void expect_all(const Outputs& out, double want) {
  ASSERT_EQ(out.plain.size(), 8u);
  const Pair w = split_pair(want);
  for (size_t i = 0; i < out.plain.size(); ++i) {
    if (std::isnan(want)) {
      EXPECT_TRUE(std::isnan(out.plain[i]) && std::isnan(out.hires[i]))
          << "sample " << i << ": " << out.plain[i] << ", " << out.hires[i];
    } else {
      EXPECT_EQ(bits(out.plain[i]), bits(w.plain))
          << "sample " << i << ": " << out.plain[i] << ", want " << w.plain;
      EXPECT_EQ(bits(out.hires[i]), bits(w.hires))
          << "sample " << i << ": " << out.hires[i] << ", want " << w.hires;
    }
  }
}

std::string trace(const WrapSetup& s) {
  return std::string(name_of(s.modulo_from)) + ", " + name_of(s.input_from) +
         (s.in_place ? ", in place" : ", separate vectors");
}

TEST(Wrap, HelpTexts) {
  Harness h;
  auto* object = h.create("dp.wrap~");
  ASSERT_NE(object, nullptr);
  expect_help_texts(object,
                    {"(signal) Input", "(signal) Hi-Res Input", "(signal/float) Modulo",
                     "(signal) Hi-Res Modulo"},
                    {"(signal) Output", "(signal) Hi-Res Output"});
}

struct WorkedRow {
  int mode;
  float modulo;
  float input;
  double output;
};

// The worked values, each with the modulo as argument, message and signal and the input as
// signal and number, in place and not. Their moduli have exact reciprocals, so quotient and
// product agree.
TEST(Wrap, WorkedValues) {
  const std::vector<WorkedRow> rows = {
      {0, 1, 2.25f, 0.25},  {0, 1, 5.5f, 0.5},    {0, 1, -0.25f, 0.75},   {0, 1, -1, 0},
      {0, 2, -0.25f, 1.75}, {0, -1, 0.25f, 0.25}, {0, -1, -0.25f, -1.25}, {1, 1, 0.25f, 0.25},
      {1, 1, 1, 1},         {1, 1, 1.25f, 0.75},  {1, 1, 2.25f, 0.25},    {1, 1, -0.25f, 0.75},
      {1, 1, -1, 1},        {1, 1, -1.25f, 0.25}, {1, -1, 1, -2},
  };
  for (const WorkedRow& row : rows) {
    for (ModuloFrom m : {ModuloFrom::kArgument, ModuloFrom::kMessage, ModuloFrom::kSignal}) {
      for (InputFrom i : {InputFrom::kSignal, InputFrom::kNumber}) {
        for (bool in_place : {false, true}) {
          const WrapSetup s{row.mode, row.modulo, m, {row.input, 0}, i, in_place};
          SCOPED_TRACE("mode " + std::to_string(row.mode) + ", modulo " +
                       std::to_string(row.modulo) + ", input " + std::to_string(row.input) + ": " +
                       trace(s));
          expect_all(run_wrap(s), row.output);
        }
      }
    }
  }
}

// Modulo 0 (a float at inlet 2, or a signal) gives 0 for every finite input. With the number,
// r = x * 0 keeps the input's sign, so a negative input gives -0; the comparison is by value.
TEST(Wrap, ModuloZeroGivesZero) {
  for (int mode : {0, 1}) {
    for (float input : {3.7f, -2.5f, 0.0f, 1e30f, -1e30f}) {
      for (ModuloFrom m : {ModuloFrom::kMessage, ModuloFrom::kSignal}) {
        for (InputFrom i : {InputFrom::kSignal, InputFrom::kNumber}) {
          const WrapSetup s{mode, 0.0f, m, {input, 0}, i, false};
          SCOPED_TRACE("mode " + std::to_string(mode) + ", input " + std::to_string(input) + ": " +
                       trace(s));
          const Outputs out = run_wrap(s);
          ASSERT_EQ(out.plain.size(), 8u);
          for (size_t k = 0; k < 8; ++k) {
            EXPECT_EQ(out.plain[k], 0.0f) << k;
            EXPECT_EQ(out.hires[k], 0.0f) << k;
          }
        }
      }
    }
  }
}

// x / m for a modulo signal, x * (1 / m) for the number: 49 / 49 is 1, 49 * (1 / 49) is
// 0.9999999999999999.
TEST(Wrap, QuotientAgainstReciprocalProduct) {
  for (InputFrom i : {InputFrom::kSignal, InputFrom::kNumber}) {
    SCOPED_TRACE(name_of(i));
    expect_all(run_wrap({0, 49, ModuloFrom::kSignal, {49, 0}, i, false}), 0.0);
    expect_all(run_wrap({0, 49, ModuloFrom::kArgument, {49, 0}, i, false}), 48.99999999999999);
    expect_all(run_wrap({0, 49, ModuloFrom::kMessage, {49, 0}, i, false}), 48.99999999999999);
  }
}

struct PairRow {
  const char* name;
  int mode;
  float modulo;
  Pair input;
  double output;
};

// "If v < 0, add the modulo" is a strict test: a v of -0 stays -0 (plain -0, hi-res +0) instead
// of becoming the modulo. -0 comes from a -0 input (the pair (-0, -0) joins to -0, and so does
// the number) or from +0 times a negative modulo.
TEST(Wrap, NegativeZeroStays) {
  const std::vector<PairRow> rows = {
      {"-0 by 1", 0, 1, {-0.0f, -0.0f}, -0.0},
      {"-0 by 2, fold", 1, 2, {-0.0f, -0.0f}, -0.0},
      {"2 by -1", 0, -1, {2, 0}, -0.0},
      {"2 by -1, fold (even)", 1, -1, {2, 0}, -0.0},
  };
  for (const PairRow& row : rows) {
    for (ModuloFrom m : {ModuloFrom::kArgument, ModuloFrom::kSignal}) {
      for (InputFrom i : {InputFrom::kSignal, InputFrom::kNumber}) {
        const WrapSetup s{row.mode, row.modulo, m, row.input, i, false};
        SCOPED_TRACE(std::string(row.name) + ": " + trace(s));
        expect_all(run_wrap(s), row.output);
      }
    }
  }
}

// The modulo signal is a pair like the input: 16777217, which a float32 cannot carry, comes as
// (16777216, 1). Taken from the plain half alone, the modulo would give other outputs (2,
// 16777215 and 1).
TEST(Wrap, TheModulosHiResHalfCounts) {
  struct Row {
    const char* name;
    int mode;
    Pair input;
    double output;
  };
  const Row rows[] = {
      {"2 x 16777217", 0, {33554432.0f, 2.0f}, 0.0},
      {"16777217, fold (odd)", 1, {16777216.0f, 1.0f}, 16777217.0},
      {"-16777217, fold (odd)", 1, {-16777216.0f, -1.0f}, 16777217.0},
  };
  for (const Row& row : rows) {
    for (bool in_place : {false, true}) {
      SCOPED_TRACE(std::string(row.name) + (in_place ? ", in place" : ", separate vectors"));
      Harness h(44100, 4);
      h.set_in_place(in_place);
      auto* object = h.create("dp.wrap~ 1 " + std::to_string(row.mode));
      ASSERT_NE(object, nullptr);
      h.constant(object, 0, row.input.plain);
      h.constant(object, 1, row.input.hires);
      h.constant(object, 2, 16777216.0f);
      h.constant(object, 3, 1.0f);
      h.run(8);
      expect_all({h.output(object, 0), h.output(object, 1)}, row.output);
    }
  }
}

// Quotients whose truncation does not fit a 32-bit integer still wrap: the whole part is taken
// exactly (all these moduli have exact reciprocals). Inputs that a float32 cannot carry come as
// pairs.
TEST(Wrap, QuotientsBeyondThe32BitRange) {
  const std::vector<PairRow> rows = {
      {"3e9 + 0.25", 0, 1, {3e9f, 0.25f}, 0.25},
      {"3e9 + 0.25, fold (even)", 1, 1, {3e9f, 0.25f}, 0.25},
      {"3e9 + 1.25", 0, 1, {3e9f, 1.25f}, 0.25},
      {"3e9 + 1.25, fold (odd)", 1, 1, {3e9f, 1.25f}, 0.75},
      {"-3e9 - 0.25", 0, 1, {-3e9f, -0.25f}, 0.75},
      {"-3e9 - 0.25, fold (even)", 1, 1, {-3e9f, -0.25f}, 0.75},
      {"2^31 + 0.5", 0, 1, {kTwo31, 0.5f}, 0.5},
      {"2^31 + 1.25, fold (odd)", 1, 1, {kTwo31, 1.25f}, 0.75},
      // The quotient -2^31 - 1.25 is the first below the range.
      {"-2^31 - 1.25", 0, 1, {-kTwo31, -1.25f}, 0.75},
      {"-2^31 - 1.25, fold (odd)", 1, 1, {-kTwo31, -1.25f}, 0.25},
      // In range at its edge: the truncation is -2^31.
      {"-2^31 - 0.5", 0, 1, {-kTwo31, -0.5f}, 0.5},
      {"3e9 + 0.25 by 0.5", 0, 0.5f, {3e9f, 0.25f}, 0.25},
      {"3e9 + 0.25 by 0.5, fold (even)", 1, 0.5f, {3e9f, 0.25f}, 0.25},
      {"3e9 + 0.25 by -1", 0, -1, {3e9f, 0.25f}, 0.25},
      // Beyond 2^53 every double is whole and even.
      {"1e20", 0, 1, {1e20f, 0}, 0.0},
      {"1e20, fold", 1, 1, {1e20f, 0}, 0.0},
      {"2^53 + 2, fold", 1, 1, {9007199254740992.0f, 2}, 0.0},
      {"2^52 + 1", 0, 1, {4503599627370496.0f, 1}, 0.0},
      {"2^52 + 1, fold (odd)", 1, 1, {4503599627370496.0f, 1}, 1.0},
  };
  for (const PairRow& row : rows) {
    for (ModuloFrom m : {ModuloFrom::kArgument, ModuloFrom::kSignal}) {
      for (bool in_place : {false, true}) {
        const WrapSetup s{row.mode, row.modulo, m, row.input, InputFrom::kSignal, in_place};
        SCOPED_TRACE(std::string(row.name) + ": " + trace(s));
        expect_all(run_wrap(s), row.output);
      }
    }
  }
}

// NaN in, NaN out; an infinite input has no remainder (NaN), except where a modulo signal of 0
// makes the output 0 before any division. An infinite modulo gives 0 x inf = NaN.
TEST(Wrap, NonFiniteInputsAndModuli) {
  const std::vector<PairRow> signal_modulo = {
      {"NaN input", 0, 1, {kNaN, 0}, NAN},
      {"NaN hi-res half", 1, 1, {1, kNaN}, NAN},
      {"infinite input", 0, 1, {kInf, 0}, NAN},
      {"minus infinite input, fold", 1, 1, {-kInf, 0}, NAN},
      {"infinite input, modulo 0", 0, 0, {kInf, 0}, 0.0},
      {"NaN input, modulo 0", 1, 0, {kNaN, 0}, 0.0},
      {"NaN modulo", 0, kNaN, {5, 0}, NAN},
      {"infinite modulo", 0, kInf, {5, 0}, NAN},
  };
  for (const PairRow& row : signal_modulo) {
    SCOPED_TRACE(row.name);
    expect_all(
        run_wrap({row.mode, row.modulo, ModuloFrom::kSignal, row.input, InputFrom::kSignal, false}),
        row.output);
    if (row.input.hires == 0) {
      SCOPED_TRACE("input number");
      expect_all(run_wrap({row.mode, row.modulo, ModuloFrom::kSignal, row.input, InputFrom::kNumber,
                           false}),
                 row.output);
    }
  }
  const std::vector<PairRow> number_modulo = {
      {"NaN input", 0, 1, {kNaN, 0}, NAN},
      {"infinite input", 1, 1, {kInf, 0}, NAN},
      {"minus infinite input", 0, 1, {-kInf, 0}, NAN},
      // r = inf x 0 is NaN.
      {"infinite input, modulo 0", 0, 0, {kInf, 0}, NAN},
      {"NaN modulo", 0, kNaN, {5, 0}, NAN},
      // 1 / inf is 0, so r is 0 and v = 0 x inf.
      {"infinite modulo", 1, kInf, {5, 0}, NAN},
  };
  for (const PairRow& row : number_modulo) {
    for (InputFrom i : {InputFrom::kSignal, InputFrom::kNumber}) {
      SCOPED_TRACE(std::string(row.name) + ", modulo message, " + name_of(i));
      expect_all(run_wrap({row.mode, row.modulo, ModuloFrom::kMessage, row.input, i, false}),
                 row.output);
    }
  }
}

// While inlet 0 has no signal, every sample wraps the number itself: the output is what a
// constant input signal of that value gives, sample for sample, even while the modulo changes
// within a vector, at any vector size.
TEST(Wrap, NumberInputWrapsLikeAConstantSignal) {
  const std::vector<float> modulo = {1, 2, 0.5f, 4, -1, 0, 3, 0.3f, 7, -0.7f, 2.25f, 1e-3f};
  for (int mode : {0, 1}) {
    for (int vector_size : {1, 3, 8}) {
      SCOPED_TRACE("mode " + std::to_string(mode) + ", vector size " + std::to_string(vector_size));
      const std::string box = "dp.wrap~ 1 " + std::to_string(mode);
      Harness number_input(44100, vector_size);
      auto* a = number_input.create(box);
      number_input.send_float(a, 0, 2.25);
      number_input.signal(a, 2, modulo);
      number_input.run(24);
      Harness signal_input(44100, vector_size);
      auto* b = signal_input.create(box);
      signal_input.constant(b, 0, 2.25f);
      signal_input.signal(b, 2, modulo);
      signal_input.run(24);
      for (int outlet : {0, 1}) {
        const std::vector<float>& got = number_input.output(a, outlet);
        const std::vector<float>& want = signal_input.output(b, outlet);
        ASSERT_GE(got.size(), modulo.size());
        for (size_t i = 0; i < modulo.size(); ++i)
          EXPECT_EQ(bits(got[i]), bits(want[i])) << "outlet " << outlet << ", sample " << i;
      }
      const std::vector<double> out = number_input.joined(a, 0);
      EXPECT_EQ(out[3], 2.25);  // modulo 4
      EXPECT_EQ(out[4], 0.25);  // modulo -1
      EXPECT_EQ(out[5], 0.0);   // modulo 0
    }
  }
}

// With the number input and the number modulo, every sample of every vector is the same.
TEST(Wrap, NumberInputAndModuloGiveOneValue) {
  Harness h(44100, 16);
  auto* object = h.create("dp.wrap~ 3");
  h.send_float(object, 0, 10.1);
  h.run(48);
  const std::vector<float>& plain = h.output(object, 0);
  const std::vector<float>& hires = h.output(object, 1);
  for (size_t i = 1; i < plain.size(); ++i) {
    EXPECT_EQ(bits(plain[i]), bits(plain[0])) << i;
    EXPECT_EQ(bits(hires[i]), bits(hires[0])) << i;
  }
  // 10.1f wrapped by 3 through the product with the reciprocal, step by step: r = x * (1 / 3),
  // k = 3, f = r - 3, v = f * 3 (here the rounding of 1 / 3 cancels: v is 10.1f - 9 exactly).
  const double r = static_cast<double>(10.1f) * (1.0 / 3.0);
  const Pair want = split_pair((r - 3.0) * 3.0);
  EXPECT_EQ(bits(plain[0]), bits(want.plain));
  EXPECT_EQ(bits(hires[0]), bits(want.hires));
}

TEST(Wrap, CreationArguments) {
  struct ArgumentCase {
    const char* box;
    float input;
    double output;
  };
  const std::vector<ArgumentCase> cases = {
      {"dp.wrap~", 2.25f, 0.25},      // modulo 1, mode 0
      {"dp.wrap~ 0", 2.25f, 0.25},    // 0 means 1
      {"dp.wrap~ 0 1", 1.25f, 0.75},  // modulo 1, folding
      {"dp.wrap~ 4", 9.5f, 1.5},      // wraps
      {"dp.wrap~ 4 1", 5.5f, 2.5},    // folds: 5.5 is 1.5 past 4
      {"dp.wrap~ 4 2", 5.5f, 1.5},    // any mode but 1 wraps
  };
  for (const ArgumentCase& c : cases) {
    SCOPED_TRACE(c.box);
    Harness h(44100, 4);
    auto* object = h.create(c.box);
    h.constant(object, 0, c.input);
    h.run(4);
    for (double v : h.joined(object, 0)) EXPECT_EQ(v, c.output);
  }
}

TEST(Wrap, ModeMessage) {
  Harness h(44100, 4);
  auto* object = h.create("dp.wrap~");
  h.constant(object, 0, 1.25f);
  const std::vector<std::pair<const char*, double>> steps = {
      {"mode 1", 0.75}, {"mode 2", 0.25}, {"mode 1", 0.75}, {"mode", 0.25}, {"mode -1", 0.25}};
  h.run(4);
  EXPECT_EQ(h.joined(object, 0).back(), 0.25);
  for (const auto& [message, output] : steps) {
    SCOPED_TRACE(message);
    h.send(object, 0, message);
    h.run(4);
    EXPECT_EQ(h.joined(object, 0).back(), output);
  }
  EXPECT_TRUE(h.console_since_start().empty());
}

TEST(Wrap, NumbersByInlet) {
  Harness h(44100, 4);
  auto* object = h.create("dp.wrap~ 4");
  h.send(object, 0, "float 7");
  h.run(4);
  EXPECT_EQ(h.joined(object, 0).back(), 3.0);
  // The hi-res inlets take no numbers.
  h.send(object, 1, "float 5");
  h.send(object, 3, "float 5");
  h.run(4);
  EXPECT_EQ(h.joined(object, 0).back(), 3.0);
  // An int reaches the float handler.
  h.send(object, 0, "int 6");
  h.run(4);
  EXPECT_EQ(h.joined(object, 0).back(), 2.0);
  h.send(object, 2, "float 8");
  h.run(4);
  EXPECT_EQ(h.joined(object, 0).back(), 6.0);
  // A modulo of 0 from a number stays 0.
  h.send(object, 2, "int 0");
  h.run(4);
  EXPECT_EQ(h.joined(object, 0).back(), 0.0);
  EXPECT_TRUE(h.console_since_start().empty());
}

TEST(Wrap, DisabledLeavesOutputsAlone) {
  Harness h(44100, 4);
  h.set_marker(-7.0f);
  auto* object = h.create("dp.wrap~ 2");
  h.constant(object, 0, 3.0f);
  h.set_disabled(object, true);
  h.run(4);
  for (int outlet : {0, 1})
    for (float v : h.output(object, outlet)) EXPECT_EQ(v, -7.0f) << outlet;
  h.set_disabled(object, false);
  h.run(4);
  EXPECT_EQ(h.joined(object, 0).back(), 1.0);
}

}  // namespace
