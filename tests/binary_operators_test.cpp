// dp.plus~, dp.minus~, dp.times~, dp.div~ and dp.pow~ through the stand-in host: one table of
// cases across the five objects, each case run with separate and with in-place vectors at
// vector sizes 1, 64 and 4096; then per-sample inputs against a reference, the disabled flag,
// number messages, help texts, creation errors and the variant switch at a chain rebuild.
#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "div.h"
#include "harness/harness.h"
#include "hires.h"
#include "times.h"

namespace {

using dp::test::bits;
using dp::test::Harness;
using dp::test::Pair;
using dp::test::split_pair;

constexpr float inf_f = std::numeric_limits<float>::infinity();
constexpr float nan_f = std::numeric_limits<float>::quiet_NaN();
constexpr int vector_sizes[] = {1, 64, 4096};
// No case produces this value, so a sample left unwritten shows.
constexpr float marker = -777.25f;

// A NaN matches any NaN: its sign and payload come from the FPU, not from the objects.
bool same(float actual, float expected) {
  return std::isnan(expected) ? std::isnan(actual) : bits(actual) == bits(expected);
}

std::string describe(float v) {
  char text[64];
  std::snprintf(text, sizeof text, "%a (bits %08x)", static_cast<double>(v), bits(v));
  return text;
}

// ---- the table ----------------------------------------------------------------------------------

struct Expected {
  bool exact;
  Pair pair;         // exact: the outlet bits
  double value;      // otherwise: the joined value ...
  double tolerance;  // ... and how far it may be from it
};
Expected pair(float plain, float hires) { return {true, {plain, hires}, 0, 0}; }
// The pair of a double, as the objects split it (the split itself is tested in hires_test).
Expected exact(double v) { return {true, split_pair(v), 0, 0}; }
Expected near(double v, double tolerance) { return {false, {}, v, tolerance}; }

using Inlets = std::array<std::optional<float>, 4>;  // a constant signal, or no connection
constexpr std::nullopt_t none = std::nullopt;

struct Case {
  const char* what;
  const char* box;
  Inlets inlets;
  std::vector<std::pair<int, const char*>> messages;  // (inlet, message text) before the run
  Expected expected;
};

const Case cases[] = {
    // ---- dp.plus~
    {"no connections: the scalar", "dp.plus~ 3.5", {none, none, none, none}, {}, pair(3.5f, 0)},
    {"no argument: 0", "dp.plus~", {none, none, none, none}, {}, pair(0, 0)},
    {"signal variant", "dp.plus~", {1.5f, none, 2.25f, none}, {}, pair(3.75f, 0)},
    {"A = 16777217 as a pair, B = 0 connected",
     "dp.plus~",
     {16777216.0f, 1.0f, 0.0f, none},
     {},
     pair(16777216.0f, 1.0f)},
    {"A = 16777217 as a pair, B = scalar 0",
     "dp.plus~",
     {16777216.0f, 1.0f, none, none},
     {},
     pair(16777216.0f, 1.0f)},
    {"both hi-res halves count",
     "dp.plus~",
     {1.0f, 0x1p-30f, 1.0f, 0x1p-30f},
     {},
     pair(2.0f, 0x1p-29f)},
    {"a lone float32 signal is its own pair",
     "dp.plus~",
     {0.1f, none, none, none},
     {},
     pair(0.1f, 0)},
    {"scalar + B",
     "dp.plus~ 2",
     {none, none, 0.1f, none},
     {},
     exact(2.0 + static_cast<double>(0.1f))},
    // A is replaced by the scalar, so A's hi-res vector is not read.
    {"only hi-res inlets connected", "dp.plus~ 2", {none, 0.5f, none, 0.25f}, {}, pair(2.25f, 0)},
    {"B's hi-res alone does not make B a signal",
     "dp.plus~ 2",
     {1.0f, none, none, 0.25f},
     {},
     pair(3.0f, 0)},
    {"an infinity passes", "dp.plus~", {inf_f, none, 1.0f, none}, {}, pair(inf_f, nan_f)},
    {"a sum beyond float32 splits into opposite infinities",
     "dp.plus~",
     {FLT_MAX, none, FLT_MAX, none},
     {},
     pair(inf_f, -inf_f)},
    {"float to inlet 3", "dp.plus~", {1.0f, none, none, none}, {{3, "float 1.5"}}, pair(2.5f, 0)},

    // ---- dp.minus~
    {"scalar - B", "dp.minus~ 10", {none, none, 3.0f, none}, {}, pair(7.0f, 0)},
    {"A - scalar", "dp.minus~ 10", {3.0f, none, none, none}, {}, pair(-7.0f, 0)},
    {"signal variant", "dp.minus~", {5.0f, none, 3.0f, none}, {}, pair(2.0f, 0)},
    {"no connections: the scalar", "dp.minus~ -2.5", {none, none, none, none}, {}, pair(-2.5f, 0)},
    {"the hi-res half survives cancellation",
     "dp.minus~",
     {16777216.0f, 1.0f, 16777216.0f, none},
     {},
     pair(1.0f, 0)},
    {"scalar - B keeps B's hi-res half",
     "dp.minus~ 1",
     {none, none, 1.0f, 0x1p-40f},
     {},
     exact(-0x1p-40)},
    {"infinity - infinity", "dp.minus~", {inf_f, none, inf_f, none}, {}, pair(nan_f, nan_f)},

    // ---- dp.times~
    {"no connections: scalar * 0", "dp.times~ 3", {none, none, none, none}, {}, pair(0, 0)},
    // 0 * -3 is -0, which the flush keeps; its hi-res half is +0.
    {"no connections, negative scalar: -0",
     "dp.times~ -3",
     {none, none, none, none},
     {},
     pair(-0.0f, 0)},
    {"signal variant", "dp.times~", {2.0f, none, 3.0f, none}, {}, pair(6.0f, 0)},
    {"A * scalar", "dp.times~ 4", {2.5f, none, none, none}, {}, pair(10.0f, 0)},
    {"scalar * B", "dp.times~ 4", {none, none, 2.5f, none}, {}, pair(10.0f, 0)},
    {"pairs multiply in double",
     "dp.times~",
     {16777216.0f, 1.0f, 16777216.0f, 1.0f},
     {},
     exact(16777217.0 * 16777217.0)},
    {"an infinite input is flushed", "dp.times~", {inf_f, none, 1.0f, none}, {}, pair(0, 0)},
    {"a NaN input is flushed", "dp.times~", {nan_f, none, 1.0f, none}, {}, pair(0, 0)},
    {"infinity * scalar is flushed", "dp.times~ 2", {inf_f, none, none, none}, {}, pair(0, 0)},
    {"a product beyond float32 is kept",
     "dp.times~",
     {FLT_MAX, none, FLT_MAX, none},
     {},
     pair(inf_f, -inf_f)},

    // ---- dp.div~
    {"no connections: 0 / 0 is flushed", "dp.div~", {none, none, none, none}, {}, pair(0, 0)},
    {"no connections: scalar / 0 is flushed",
     "dp.div~ 5",
     {none, none, none, none},
     {},
     pair(0, 0)},
    {"1 / 0 is flushed", "dp.div~", {1.0f, none, 0.0f, none}, {}, pair(0, 0)},
    // A pair carries about 48 bits.
    {"1 / 3", "dp.div~", {1.0f, none, 3.0f, none}, {}, near(1.0 / 3.0, 0x1p-48 / 3.0)},
    {"1 / 3, bits", "dp.div~", {1.0f, none, 3.0f, none}, {}, exact(1.0 / 3.0)},
    {"scalar / B", "dp.div~ 10", {none, none, 4.0f, none}, {}, pair(2.5f, 0)},
    {"A / scalar", "dp.div~ 4", {10.0f, none, none, none}, {}, pair(2.5f, 0)},
    {"-1 / infinity is -0, which passes",
     "dp.div~",
     {-1.0f, none, inf_f, none},
     {},
     pair(-0.0f, 0)},
    {"infinity / infinity is flushed", "dp.div~", {inf_f, none, inf_f, none}, {}, pair(0, 0)},

    // ---- dp.pow~
    {"no connections: scalar ^ 0", "dp.pow~ 3", {none, none, none, none}, {}, pair(1.0f, 0)},
    {"no connections, no argument: 0 ^ 0", "dp.pow~", {none, none, none, none}, {}, pair(1.0f, 0)},
    {"(-8) ^ (1/3) is NaN", "dp.pow~", {-8.0f, none, 1.0f / 3.0f, none}, {}, pair(nan_f, nan_f)},
    {"2 ^ 0.5 is the double square root of 2",
     "dp.pow~",
     {2.0f, none, 0.5f, none},
     {},
     exact(std::sqrt(2.0))},
    {"scalar ^ B", "dp.pow~ 2", {none, none, 10.0f, none}, {}, pair(1024.0f, 0)},
    {"A ^ scalar", "dp.pow~ 3", {2.0f, none, none, none}, {}, pair(8.0f, 0)},
    {"0 ^ -1 is an infinity, which passes",
     "dp.pow~",
     {0.0f, none, -1.0f, none},
     {},
     pair(inf_f, nan_f)},
    {"a pair base", "dp.pow~", {16777216.0f, 1.0f, 2.0f, none}, {}, exact(16777217.0 * 16777217.0)},
};

testing::AssertionResult outputs_match(const std::vector<float>& plain,
                                       const std::vector<float>& hires, size_t samples,
                                       const Expected& expected) {
  if (plain.size() != samples || hires.size() != samples) {
    return testing::AssertionFailure()
           << "recorded " << plain.size() << " and " << hires.size() << " samples, ran " << samples;
  }
  for (size_t i = 0; i < samples; ++i) {
    if (expected.exact) {
      if (!same(plain[i], expected.pair.plain) || !same(hires[i], expected.pair.hires)) {
        return testing::AssertionFailure()
               << "sample " << i << ": " << describe(plain[i]) << ", " << describe(hires[i])
               << "; expected " << describe(expected.pair.plain) << ", "
               << describe(expected.pair.hires);
      }
    } else {
      const double joined = dp::join(plain[i], hires[i]);
      if (!(std::fabs(joined - expected.value) <= expected.tolerance)) {
        return testing::AssertionFailure() << "sample " << i << ": joined " << std::hexfloat
                                           << joined << ", expected " << expected.value;
      }
    }
  }
  return testing::AssertionSuccess();
}

TEST(BinaryOperators, Table) {
  for (const Case& c : cases) {
    for (const bool in_place : {false, true}) {
      for (const int vector_size : vector_sizes) {
        SCOPED_TRACE(testing::Message() << c.box << ": " << c.what << (in_place ? ", in place" : "")
                                        << ", vector size " << vector_size);
        Harness h(44100, vector_size);
        h.set_in_place(in_place);
        h.set_marker(marker);
        auto* object = h.create(c.box);
        ASSERT_NE(object, nullptr);
        for (int inlet = 0; inlet < 4; ++inlet) {
          if (c.inlets[inlet]) h.constant(object, inlet, *c.inlets[inlet]);
        }
        for (const auto& [inlet, message] : c.messages) h.send(object, inlet, message);
        const int vectors = h.run(2 * vector_size);
        EXPECT_TRUE(outputs_match(h.output(object, 0), h.output(object, 1),
                                  static_cast<size_t>(vectors * vector_size), c.expected));
        EXPECT_EQ(h.graph().bad_returns(), 0);
        EXPECT_TRUE(h.console_since_start().empty());
      }
    }
  }
}

// ---- per-sample inputs --------------------------------------------------------------------------

struct Operator {
  const char* name;
  std::function<double(double, double)> apply;  // the result before the split
};
const Operator operators[] = {
    {"dp.plus~", [](double a, double b) { return a + b; }},
    {"dp.minus~", [](double a, double b) { return a - b; }},
    {"dp.times~", [](double a, double b) { return dp::flush_denormal(a * b); }},
    {"dp.div~", [](double a, double b) { return dp::flush_denormal(a / b); }},
    {"dp.pow~", [](double a, double b) { return std::pow(a, b); }},
};

// Which operands are signals: the three variants of the connection rule.
struct Pattern {
  const char* what;
  bool a;
  bool b;
};
constexpr Pattern patterns[] = {
    {"A and B", true, true}, {"A only", true, false}, {"B only", false, true}};

// Distinct values on every sample, with zeros, infinities and a NaN among them, so that a wrong
// index, a lost lane or a lane-wise select that picks the wrong side shows. Bases stay positive
// most of the time, so that dp.pow~ gives numbers.
std::vector<float> a_plain(int n) {
  std::vector<float> v(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) v[i] = 0.5f + 0.0371f * static_cast<float>(i % 97);
  for (int i = 5; i < n; i += 13) v[i] = inf_f;
  for (int i = 9; i < n; i += 29) v[i] = -2.0f;
  for (int i = 11; i < n; i += 31) v[i] = nan_f;
  return v;
}
std::vector<float> a_hires(int n) {
  std::vector<float> v(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) v[i] = 0x1p-30f * static_cast<float>(i % 53 - 26);
  return v;
}
std::vector<float> b_plain(int n) {
  std::vector<float> v(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) v[i] = -1.75f + 0.0625f * static_cast<float>(i % 61);
  for (int i = 3; i < n; i += 11) v[i] = 0.0f;
  for (int i = 7; i < n; i += 19) v[i] = -inf_f;
  return v;
}
std::vector<float> b_hires(int n) {
  std::vector<float> v(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) v[i] = -0x1p-33f * static_cast<float>(i % 41);
  return v;
}

// The plug-ins call the same maths library pow as this reference, so even dp.pow~ matches bit
// for bit.
TEST(BinaryOperators, EverySampleMatchesTheReference) {
  const double scalar = 1.25;
  for (const Operator& op : operators) {
    for (const Pattern& pattern : patterns) {
      for (const bool in_place : {false, true}) {
        for (const int vector_size : vector_sizes) {
          SCOPED_TRACE(testing::Message()
                       << op.name << ", " << pattern.what << (in_place ? ", in place" : "")
                       << ", vector size " << vector_size);
          const int n = std::max(2 * vector_size, 200);
          Harness h(44100, vector_size);
          h.set_in_place(in_place);
          auto* object = h.create(std::string(op.name) + " 1.25");
          ASSERT_NE(object, nullptr);
          const auto ap = a_plain(n), ah = a_hires(n), bp = b_plain(n), bh = b_hires(n);
          if (pattern.a) {
            h.signal(object, 0, ap);
            h.signal(object, 1, ah);
          }
          if (pattern.b) {
            h.signal(object, 2, bp);
            h.signal(object, 3, bh);
          }
          h.run(n);
          const auto& plain = h.output(object, 0);
          const auto& hires = h.output(object, 1);
          ASSERT_GE(plain.size(), static_cast<size_t>(n));
          ASSERT_GE(hires.size(), static_cast<size_t>(n));
          for (int i = 0; i < n; ++i) {
            const double a = pattern.a ? dp::join(ap[i], ah[i]) : scalar;
            const double b = pattern.b ? dp::join(bp[i], bh[i]) : scalar;
            const Pair expected = split_pair(op.apply(a, b));
            ASSERT_TRUE(same(plain[i], expected.plain) && same(hires[i], expected.hires))
                << "sample " << i << ": " << describe(plain[i]) << ", " << describe(hires[i])
                << "; expected " << describe(expected.plain) << ", " << describe(expected.hires);
          }
        }
      }
    }
  }
}

// ---- the flush bounds, through the routines -----------------------------------------------------

// Numbers reach the objects through the host as float32, so a scalar that takes a product or a
// quotient to the flush bounds is set on a record directly. Below float32 the halves of a kept
// result are zeros with the result's sign, those of a flushed one +0; at the top a kept result
// splits into opposite infinities, a flushed one into +0.
TEST(BinaryOperators, TimesAndDivFlushAtTheBounds) {
  const double below_2_to_1022 = std::nextafter(0x1p1022, 0.0);
  struct Row {
    const char* what;
    t_perfroutine routine;
    double scalar;
    float input;
    Pair expected;
  };
  const Row rows[] = {
      {"times: -2^-1022 is flushed", dp::times::perform_scalar, -0x1p-1022, 1.0f, {0, 0}},
      {"times: -2^-1021 is kept", dp::times::perform_scalar, -0x1p-1021, 1.0f, {-0.0f, -0.0f}},
      {"times: 2^1023 is flushed", dp::times::perform_scalar, 0x1p1022, 2.0f, {0, 0}},
      {"times: just below 2^1023 is kept",
       dp::times::perform_scalar,
       below_2_to_1022,
       2.0f,
       {inf_f, -inf_f}},
      {"div: -2^-1022 is flushed", dp::div::perform_scalar, 0x1p1022, -1.0f, {0, 0}},
      {"div: -2^-1021 is kept", dp::div::perform_scalar, 0x1p1021, -1.0f, {-0.0f, -0.0f}},
      {"div: scalar / B at 2^1023 is flushed",
       dp::div::perform_scalar_left,
       0x1p1022,
       0.5f,
       {0, 0}},
      {"div: scalar / B just below 2^1023 is kept",
       dp::div::perform_scalar_left,
       below_2_to_1022,
       0.5f,
       {inf_f, -inf_f}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    dp::binary_operators::Record record{};
    record.scalar = row.scalar;
    float in_plain[1] = {row.input};
    float in_hires[1] = {0.0f};
    float out_plain[1] = {marker};
    float out_hires[1] = {marker};
    t_int w[] = {0,
                 reinterpret_cast<t_int>(&record),
                 reinterpret_cast<t_int>(in_plain),
                 reinterpret_cast<t_int>(in_hires),
                 reinterpret_cast<t_int>(out_plain),
                 reinterpret_cast<t_int>(out_hires),
                 1};
    EXPECT_EQ(row.routine(w), w + 7);
    EXPECT_EQ(bits(out_plain[0]), bits(row.expected.plain)) << describe(out_plain[0]);
    EXPECT_EQ(bits(out_hires[0]), bits(row.expected.hires)) << describe(out_hires[0]);
  }
}

// ---- the disabled flag
// ---------------------------------------------------------------------------

TEST(BinaryOperators, DisabledObjectLeavesItsOutputsAlone) {
  for (const Operator& op : operators) {
    for (const Pattern& pattern : patterns) {
      SCOPED_TRACE(testing::Message() << op.name << ", " << pattern.what);
      Harness h(44100, 64);
      h.set_marker(marker);
      auto* object = h.create(std::string(op.name) + " 2");
      ASSERT_NE(object, nullptr);
      for (int inlet = 0; inlet < 4; ++inlet) {
        if (inlet < 2 ? pattern.a : pattern.b) h.constant(object, inlet, 3.0f);
      }
      h.set_disabled(object, true);
      h.run(128);
      for (int outlet = 0; outlet < 2; ++outlet) {
        for (const float v : h.output(object, outlet)) ASSERT_EQ(bits(v), bits(marker));
      }
      // The flag is read on every vector: enabled again, the object writes at once.
      h.set_disabled(object, false);
      h.clear_outputs();
      h.run(64);
      for (const float v : h.output(object, 0)) ASSERT_NE(bits(v), bits(marker));
    }
  }
}

// ---- number messages ----------------------------------------------------------------------------

// A (inlet 0) is the signal 2, so the scalar variant computes 2 op scalar and every change of
// the scalar shows. A number at any inlet, the hi-res ones included, sets the one scalar, and
// counts from the next vector on.
TEST(BinaryOperators, NumberAtAnyInletSetsTheScalar) {
  const double expected_with_3[] = {5, -1, 6, 2.0 / 3.0, 8};
  const double expected_with_4[] = {6, -2, 8, 0.5, 16};
  for (size_t k = 0; k < std::size(operators); ++k) {
    for (int inlet = 0; inlet < 4; ++inlet) {
      for (const bool as_int : {false, true}) {
        SCOPED_TRACE(testing::Message()
                     << operators[k].name << ", inlet " << inlet << (as_int ? ", int" : ", float"));
        Harness h(44100, 64);
        auto* object = h.create(std::string(operators[k].name) + " 4");
        ASSERT_NE(object, nullptr);
        h.constant(object, 0, 2.0f);
        h.run(64);
        if (as_int) {
          h.send_int(object, inlet, 3);
        } else {
          h.send_float(object, inlet, 3.0);
        }
        h.run(64);
        const std::vector<double> joined = h.joined(object, 0);
        ASSERT_EQ(joined.size(), 128u);
        const Pair before = split_pair(expected_with_4[k]);
        const Pair after = split_pair(expected_with_3[k]);
        for (size_t i = 0; i < 128; ++i) {
          const Pair& expected = i < 64 ? before : after;
          ASSERT_EQ(bits(h.output(object, 0)[i]), bits(expected.plain)) << "sample " << i;
          ASSERT_EQ(bits(h.output(object, 1)[i]), bits(expected.hires)) << "sample " << i;
        }
        EXPECT_TRUE(h.console_since_start().empty());
      }
    }
  }
}

// ---- help texts ---------------------------------------------------------------------------------

TEST(BinaryOperators, AssistTexts) {
  struct Texts {
    const char* name;
    std::array<const char*, 4> inlets;
    std::array<const char*, 2> outlets;
  };
  const std::array<const char*, 4> inlets = {
      "(signal/float) Value A Input", "(signal) Value A Hi-Res Input",
      "(signal/float) Value B Input", "(signal) Value B Hi-Res Input"};
  const Texts texts[] = {
      // dp.plus~'s hi-res texts end with a blank.
      {"dp.plus~",
       {"(signal/float) Value A Input", "(signal) Value A Hi-Res Input ",
        "(signal/float) Value B Input", "(signal) Value B Hi-Res Input "},
       {"(signal) Addition Result", "(signal) Add Hi-Res Output"}},
      {"dp.minus~", inlets, {"(signal) Subtraction Result", "(signal) Sub Hi-Res Output"}},
      {"dp.times~", inlets, {"(signal) Multiplication Result", "(signal) Mult Hi-Res Output"}},
      {"dp.div~", inlets, {"(signal) Division Result", "(signal) Div Hi-Res Output"}},
      {"dp.pow~", inlets, {"(signal) Pow Result", "(signal) Pow Hi-Res Output"}},
  };
  for (const Texts& t : texts) {
    SCOPED_TRACE(t.name);
    Harness h;
    auto* object = h.create(t.name);
    ASSERT_NE(object, nullptr);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(object->assist(ASSIST_INLET, k), t.inlets[k]);
    for (int k = 0; k < 2; ++k) EXPECT_EQ(object->assist(ASSIST_OUTLET, k), t.outlets[k]);
    // Any `which` but 1 asks about an outlet.
    EXPECT_EQ(object->assist(0, 1), t.outlets[1]);
    // No text for an index beyond the box: the buffer stays as the host left it.
    EXPECT_EQ(object->assist(ASSIST_INLET, 4), std::nullopt);
    EXPECT_EQ(object->assist(ASSIST_INLET, -1), std::nullopt);
    EXPECT_EQ(object->assist(ASSIST_OUTLET, 2), std::nullopt);
  }
}

// ---- creation -----------------------------------------------------------------------------------

TEST(BinaryOperators, SymbolArgumentCreatesNothing) {
  Harness h;
  EXPECT_EQ(h.try_create("dp.plus~ foo"), nullptr);
  const auto lines = h.console_since_start();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("dp.plus~"), std::string::npos) << lines[0];
  EXPECT_EQ(h.memory_change(), standin::MemoryBalance{});
}

// ---- the variant follows the connections at each chain build
// -------------------------------------

TEST(BinaryOperators, RebuildSwitchesTheVariant) {
  for (const bool in_place : {false, true}) {
    SCOPED_TRACE(in_place ? "in place" : "separate vectors");
    Harness h(44100, 64);
    h.set_in_place(in_place);
    // With no inputs these output their scalar (and hi-res 0).
    auto* five = h.create("dp.plus~ 5");
    auto* three = h.create("dp.plus~ 3");
    auto* minus = h.create("dp.minus~ 10");
    ASSERT_TRUE(five && three && minus);
    h.connect(five, 0, minus, 0);
    h.connect(five, 1, minus, 1);
    h.connect(three, 0, minus, 2);
    h.run(64);  // A - B
    ASSERT_TRUE(h.graph().disconnect(three, 0, minus, 2));
    h.rebuild();
    h.run(64);  // A - scalar
    ASSERT_TRUE(h.graph().disconnect(five, 0, minus, 0));
    h.connect(three, 0, minus, 2);
    h.rebuild();
    h.run(64);  // scalar - B: only inlet 0's flag counts, inlet 1 is still connected
    const std::vector<float>& out = h.output(minus, 0);
    ASSERT_EQ(out.size(), 192u);
    for (size_t i = 0; i < 192; ++i) {
      const float expected = i < 64 ? 2.0f : i < 128 ? -5.0f : 7.0f;
      ASSERT_EQ(bits(out[i]), bits(expected)) << "sample " << i;
    }
  }
}

}  // namespace
