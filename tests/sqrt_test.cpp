// dp.sqrt~: the root of a hi-res pair, its help texts, and what it does with inputs that have no
// real root.
#include "sqrt.h"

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
using dp::test::split_pair;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(Sqrt, HelpTexts) {
  Harness h;
  auto* object = h.create("dp.sqrt~");
  ASSERT_NE(object, nullptr);
  expect_help_texts(object, {"(signal/float) Input", "(signal) Hi-Res Input"},
                    {"(signal) Sqrt Result", "(signal) Sqrt Hi-Res Output"});
  EXPECT_EQ(object->assist(ASSIST_INLET, -1), std::nullopt);
}

struct RootCase {
  const char* name;
  float plain;
  float hires;
  float want_plain;  // exact: compared bit for bit (NaN as any NaN)
  float want_hires;
};

void expect_half(float got, float want, const char* half) {
  if (std::isnan(want)) {
    EXPECT_TRUE(std::isnan(got)) << half << " " << got;
  } else {
    EXPECT_EQ(bits(got), bits(want)) << half << " " << got << ", want " << want;
  }
}

TEST(Sqrt, RootsOfPairs) {
  const std::vector<RootCase> cases = {
      {"2", 2.0f, 0.0f, 1.4142135381698608f, 2.4203234971764687e-08f},
      // 16777217 does not fit a float32; the pair carries it, and its root is 4096 + 2^-13.
      {"pair 16777216 + 1", 16777216.0f, 1.0f, 4096.0f, 0.0001220703125f},
      {"a quarter", 0.25f, 0.0f, 0.5f, 0.0f},
      {"zero", 0.0f, 0.0f, 0.0f, 0.0f},
      {"minus one", -1.0f, 0.0f, kNaN, kNaN},
      // The pair of a tiny negative value: the halves join below 0, so no root.
      {"negative join", 1.0f, -1.5f, kNaN, kNaN},
      {"infinity", kInf, 0.0f, kInf, kNaN},
      {"minus infinity", -kInf, 0.0f, kNaN, kNaN},
      {"NaN", kNaN, 0.0f, kNaN, kNaN},
  };
  for (bool in_place : {false, true}) {
    for (const RootCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (in_place ? ", in place" : ", separate vectors"));
      Harness h(44100, 4);
      h.set_in_place(in_place);
      auto* object = h.create("dp.sqrt~");
      h.constant(object, 0, c.plain);
      h.constant(object, 1, c.hires);
      h.run(8);
      const std::vector<float>& plain = h.output(object, 0);
      const std::vector<float>& hires = h.output(object, 1);
      ASSERT_EQ(plain.size(), 8u);
      for (size_t i = 0; i < plain.size(); ++i) {
        expect_half(plain[i], c.want_plain, "plain");
        expect_half(hires[i], c.want_hires, "hi-res");
      }
    }
  }
}

TEST(Sqrt, JoinedRootOfTwoKeepsAbout48Bits) {
  Harness h;
  auto* object = h.create("dp.sqrt~");
  h.constant(object, 0, 2.0f);
  h.run(1);
  // The exact join of the two halves above.
  EXPECT_EQ(bits(h.joined(object, 0)[0]), bits(1.4142135623730958));
}

TEST(Sqrt, EverySampleOfAVectorIsItsOwnRoot) {
  Harness h(44100, 8);
  auto* object = h.create("dp.sqrt~");
  h.signal(object, 0, {0, 1, 4, 9, 16777216, 0.0625f, 100, 3});
  h.signal(object, 1, {0, 0, 0, 0, 1, 0, 0, 1e-9f});
  h.run(8);
  const std::vector<double> inputs = {0,        1,      4,   9,
                                      16777217, 0.0625, 100, static_cast<double>(1e-9f) + 3.0};
  for (size_t i = 0; i < inputs.size(); ++i) {
    const dp::test::Pair want = split_pair(std::sqrt(inputs[i]));
    EXPECT_EQ(bits(h.output(object, 0)[i]), bits(want.plain)) << "sample " << i;
    EXPECT_EQ(bits(h.output(object, 1)[i]), bits(want.hires)) << "sample " << i;
  }
}

TEST(Sqrt, NothingConnectedGivesZeros) {
  Harness h(44100, 16);
  h.set_marker(-7.0f);
  auto* object = h.create("dp.sqrt~");
  h.run(32);
  for (int outlet : {0, 1}) {
    for (float v : h.output(object, outlet)) EXPECT_EQ(bits(v), bits(0.0f)) << outlet;
  }
}

// The help text of inlet 0 speaks of floats, but the object takes signals only: a number is an
// error on the console and changes nothing.
TEST(Sqrt, NumbersAreNotUnderstood) {
  Harness h(44100, 4);
  auto* object = h.create("dp.sqrt~");
  h.send(object, 0, "float 9");
  h.send(object, 0, "int 9");
  EXPECT_EQ(h.console_since_start().size(), 2u);
  h.run(4);
  for (float v : h.output(object, 0)) EXPECT_EQ(v, 0.0f);
}

TEST(Sqrt, DisabledLeavesOutputsAlone) {
  Harness h(44100, 4);
  h.set_marker(-7.0f);
  auto* object = h.create("dp.sqrt~");
  h.constant(object, 0, 4.0f);
  h.set_disabled(object, true);
  h.run(4);
  for (int outlet : {0, 1}) {
    for (float v : h.output(object, outlet)) EXPECT_EQ(v, -7.0f) << outlet;
  }
  h.set_disabled(object, false);
  h.run(4);
  EXPECT_EQ(h.output(object, 0).back(), 2.0f);
}

}  // namespace
