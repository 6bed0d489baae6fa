// dp.rampsmooth~: ramp counting, restarts on every change, the "ramp" message, and NaN.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "harness/expect.h"
#include "harness/harness.h"

namespace {

using dp::test::expect_help_texts;
using dp::test::expect_pairs;
using dp::test::Harness;
using dp::test::split_pair;

// A ramp of n steps from `from` toward `to`, by accumulation of (to - from) x (1 / n), then
// `to` itself for `settled` samples.
std::vector<double> ramp(double from, double to, int n, int settled) {
  std::vector<double> values;
  const double step = (to - from) * (1.0 / n);
  double value = from;
  for (int i = 0; i < n; ++i) values.push_back(value += step);
  values.insert(values.end(), settled, to);
  return values;
}

// The input steps to a new value on sample 0: N steps by accumulation (the last one perhaps a
// few bits off the input), then the input exactly, at vector sizes around the ramp length.
TEST(RampSmooth, StepInputRampsOverTheLengthThenSnaps) {
  struct Case {
    const char* box;
    int length;
    double input;
  };
  const std::vector<Case> cases = {
      {"dp.rampsmooth~", 1, 0.7},  // the default length
      {"dp.rampsmooth~ 4", 4, 1.0},      {"dp.rampsmooth~ 3", 3, 0.1},
      {"dp.rampsmooth~ 100", 100, -2.3}, {"dp.rampsmooth~ 0", 1, 0.7},  // below 1 becomes 1
      {"dp.rampsmooth~ -8", 1, 0.7},
  };
  for (int vector_size : {1, 3, 64}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.box) + ", vector size " + std::to_string(vector_size));
      Harness h(44100, vector_size);
      auto* smoother = h.create(c.box);
      const dp::test::Pair input = split_pair(c.input);
      h.constant(smoother, 0, input.plain);
      h.constant(smoother, 1, input.hires);
      h.run(192);
      const double joined = static_cast<double>(input.hires) + input.plain;
      expect_pairs(h, smoother, ramp(0.0, joined, c.length, 192 - c.length));
    }
  }
}

TEST(RampSmooth, FourStepsFromZeroToOne) {
  Harness h(44100, 4);
  auto* smoother = h.create("dp.rampsmooth~ 4");
  h.constant(smoother, 0, 1.0f);
  h.run(8);
  expect_pairs(h, smoother, {0.25, 0.5, 0.75, 1.0, 1.0, 1.0, 1.0, 1.0});
}

// A signal that changes on every sample restarts the ramp on every sample: the output moves by
// a fixed share of the remaining distance and never snaps. Over 64 samples the product with
// 1/7 and a division by 7 part ways by more than the pair's 48 bits can hide.
TEST(RampSmooth, ChangingInputRestartsEverySample) {
  for (bool in_place : {false, true}) {
    SCOPED_TRACE(in_place ? "in place" : "separate vectors");
    Harness h(44100, 16);
    h.set_in_place(in_place);
    auto* smoother = h.create("dp.rampsmooth~ 7");
    std::vector<float> input;
    for (int i = 0; i < 64; ++i) input.push_back(std::sin(0.3f * i + 0.1f));
    h.signal(smoother, 0, input);
    h.run(64);
    std::vector<double> expected;
    double smoothed = 0.0;
    for (float x : input) expected.push_back(smoothed += (x - smoothed) * (1.0 / 7));
    expect_pairs(h, smoother, expected);
  }
}

TEST(RampSmooth, HiResChangeAloneRestartsTheRamp) {
  Harness h(44100, 4);
  auto* smoother = h.create("dp.rampsmooth~ 2");
  h.constant(smoother, 0, 1.0f);
  h.run(4);
  h.constant(smoother, 1, 0x1p-30f);
  h.run(4);
  const double target = 1.0 + 0x1p-30;
  const double step = (target - 1.0) * 0.5;
  expect_pairs(h, smoother, {0.5, 1.0, 1.0, 1.0, 1.0 + step, 1.0 + step + step, target, target});
}

// "ramp" restarts from the current output toward the last input over the new length.
TEST(RampSmooth, RampMessage) {
  struct Case {
    const char* message;
    int length;
  };
  for (const Case& c :
       std::vector<Case>{{"ramp 10", 10}, {"ramp 0", 1}, {"ramp -3", 1}, {"ramp", 1}}) {
    SCOPED_TRACE(c.message);
    Harness h(44100, 4);
    auto* smoother = h.create("dp.rampsmooth~ 16");
    h.constant(smoother, 0, 2.0f);
    h.run(8);  // half way: 8 of 16 steps of 0.125
    h.send(smoother, 0, c.message);
    h.run(32);
    expect_pairs(h, smoother, ramp(1.0, 2.0, c.length, 32 - c.length), 8);
  }
}

TEST(RampSmooth, RampWhileSettledHoldsForTheLengthThenSetsTheInput) {
  Harness h(44100, 4);
  auto* smoother = h.create("dp.rampsmooth~");
  h.constant(smoother, 0, 3.0f);
  h.run(4);
  h.send(smoother, 0, "ramp 10");
  h.run(16);
  std::vector<double> expected(20, 3.0);
  expect_pairs(h, smoother, expected);
  // The step was 0, so nothing tells the held samples from the settled ones but the state:
  // a change of input now ramps over the new length.
  h.constant(smoother, 0, 13.0f);
  h.run(12);
  expect_pairs(h, smoother, ramp(3.0, 13.0, 10, 2), 20);
}

// NaN never equals the last input, so it restarts on every sample; once the input is a number
// again, the ramp that would start from the NaN output starts at the input: the output is the
// input at once and does not stick.
TEST(RampSmooth, NaNInputRecoversAtTheFirstNumber) {
  Harness h(44100, 4);
  auto* smoother = h.create("dp.rampsmooth~ 3");
  h.signal(smoother, 0, {NAN, NAN});
  h.run(8);
  const std::vector<double> out = h.joined(smoother, 0);
  for (int i = 0; i < 2; ++i) EXPECT_TRUE(std::isnan(out[i])) << i;
  for (int i = 2; i < 8; ++i) EXPECT_EQ(out[i], 0.0) << i;
}

// Input that is NaN for a few samples and then a number that changes on every sample (a
// dp.sqrt~ of a count that starts below 0): the ramps after the NaNs start at the input, so the
// output is finite from the first number on, at every vector size, and ramps exactly as one
// whose output had settled at the first number.
TEST(RampSmooth, NaNThenAMovingInputRampsFromTheFirstNumber) {
  constexpr int kFrames = 64, kNaNs = 3, kSettle = 16;
  std::vector<float> input(kFrames), settled(kSettle + kFrames - kNaNs);
  for (int i = 0; i < kFrames; ++i) input[i] = i < kNaNs ? NAN : static_cast<float>(i);
  // The same numbers after kSettle samples of the first one (longer than the ramp).
  for (size_t i = 0; i < settled.size(); ++i)
    settled[i] = i < kSettle ? static_cast<float>(kNaNs) : input[i - kSettle + kNaNs];
  for (int vector_size : {1, 3, 64}) {
    SCOPED_TRACE("vector size " + std::to_string(vector_size));
    Harness h(44100, vector_size);
    auto* after_nan = h.create("dp.rampsmooth~ 8");
    h.signal(after_nan, 0, input);
    h.run(kFrames);
    const std::vector<double> out = h.joined(after_nan, 0);
    Harness r(44100, vector_size);
    auto* reference = r.create("dp.rampsmooth~ 8");
    r.signal(reference, 0, settled);
    r.run(static_cast<int>(settled.size()));
    const std::vector<double> expected = r.joined(reference, 0);
    for (int i = 0; i < kNaNs; ++i) EXPECT_TRUE(std::isnan(out[i])) << i;
    EXPECT_EQ(out[kNaNs], static_cast<double>(kNaNs));
    for (int i = kNaNs; i < kFrames; ++i) {
      ASSERT_TRUE(std::isfinite(out[i])) << i;
      EXPECT_EQ(dp::test::bits(out[i]), dp::test::bits(expected[i - kNaNs + kSettle])) << i;
    }
  }
}

TEST(RampSmooth, NumbersAreNotUnderstood) {
  Harness h(44100, 4);
  auto* smoother = h.create("dp.rampsmooth~");
  h.send(smoother, 0, "5");
  h.run(4);
  expect_pairs(h, smoother, {0, 0, 0, 0});
  ASSERT_EQ(h.console_since_start().size(), 1u);
  EXPECT_NE(h.console_since_start()[0].find("doesn't understand"), std::string::npos);
}

TEST(RampSmooth, StateSurvivesARebuild) {
  Harness h(44100, 4);
  auto* smoother = h.create("dp.rampsmooth~ 8");
  h.constant(smoother, 0, 1.0f);
  h.run(4);
  h.rebuild();
  h.run(8);
  expect_pairs(h, smoother, ramp(0.0, 1.0, 8, 4));
}

TEST(RampSmooth, DisabledWritesNothingAndTheRampWaits) {
  Harness h(44100, 4);
  auto* smoother = h.create("dp.rampsmooth~ 8");
  h.constant(smoother, 0, 1.0f);
  h.set_marker(-4.0f);
  h.run(4);
  h.set_disabled(smoother, true);
  h.run(8);
  h.set_disabled(smoother, false);
  h.run(8);
  for (int outlet : {0, 1}) {
    const std::vector<float>& out = h.output(smoother, outlet);
    for (int i = 4; i < 12; ++i) EXPECT_EQ(out[i], -4.0f) << outlet << " " << i;
  }
  const std::vector<double> values = ramp(0.0, 1.0, 8, 4);
  expect_pairs(h, smoother, {values.begin(), values.begin() + 4});
  expect_pairs(h, smoother, {values.begin() + 4, values.end()}, 12);
}

TEST(RampSmooth, AssistTexts) {
  Harness h;
  auto* smoother = h.create("dp.rampsmooth~");
  expect_help_texts(smoother, {"(signal/float) Input", "(signal) Hi-Res Input"},
                    {"(signal) Smoothed Result", "(signal) Smoothed Hi-Res Output"});
}

}  // namespace
