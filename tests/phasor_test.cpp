// dp.phasor~: the phase ramp, its wrap, its two variants and its precision over long runs.
#include "phasor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "harness/expect.h"
#include "harness/harness.h"

namespace {

using dp::test::bits;
using dp::test::expect_help_texts;
using dp::test::expect_pairs;
using dp::test::Harness;
using dp::test::split_pair;

// At 32768 Hz phase_step_per_hz is exactly 512 (2^24 / 2^15), so frequencies that are
// multiples of 2^k Hz step by exact binary fractions of a cycle.
constexpr double kRate = 32768.0;

TEST(Phasor, QuarterPeriodStepsOutputOneAndNeverZero) {
  for (int vector_size : {1, 3, 64}) {
    SCOPED_TRACE(vector_size);
    Harness h(kRate, vector_size);
    auto* phasor = h.create("dp.phasor~ 8192");  // a quarter cycle per sample
    h.run(9);
    expect_pairs(h, phasor, {0.25, 0.5, 0.75, 1.0, 0.25, 0.5, 0.75, 1.0, 0.25});
  }
}

// Phase set in inlet 2 (in cycles), frequency from the argument, at kRate.
struct WrapCase {
  const char* name;
  const char* box;
  double phase;
  std::vector<double> expected;
};

TEST(Phasor, WrapMovesByOnePeriodAtMostPerSample) {
  const std::vector<WrapCase> cases = {
      // Running down, exactly 0 is kept; the next sample below 0 comes up by one period.
      {"negative frequency", "dp.phasor~ -8192", 0.5, {0.25, 0.0, 0.75, 0.5, 0.25, 0.0}},
      {"phase of one cycle", "dp.phasor~ 8192", 1.0, {0.25, 0.5, 0.75, 1.0}},
      // 1/64 cycle per sample: 2.5 needs two samples to come back into range.
      {"phase of 2.5 cycles", "dp.phasor~ 512", 2.5, {1.515625, 0.53125, 0.546875, 0.5625}},
      // A number arrives as a float32, so the phase is 0.3f's value.
      {"frequency 0", "dp.phasor~ 0", 0.3, {0.3f, 0.3f, 0.3f}},
      // 40000 Hz is 1.220703125 cycles per sample: one period off per sample is not enough,
      // so the output climbs by 0.220703125 per sample and leaves 0 to 1 for good.
      {"step above one period",
       "dp.phasor~ 40000",
       0.0,
       {0.220703125, 0.44140625, 0.662109375, 0.8828125, 1.103515625, 1.32421875, 1.544921875}},
      // Downward, one period up is not enough either: below 0 from the first sample on.
      {"step below minus one period",
       "dp.phasor~ -40000",
       0.0,
       {-0.220703125, -0.44140625, -0.662109375, -0.8828125, -1.103515625}},
  };
  for (const WrapCase& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h(kRate, 4);
    auto* phasor = h.create(c.box);
    h.send_float(phasor, 2, c.phase);
    h.run(static_cast<int>(c.expected.size()));
    expect_pairs(h, phasor, c.expected);
  }
}

TEST(Phasor, LargeStepKeepsDriftingOverManyVectors) {
  Harness h(kRate, 64);
  auto* phasor = h.create("dp.phasor~ 40000");
  h.run(640);
  const std::vector<double> out = h.joined(phasor, 0);
  // Exact: every value is k * 0.220703125, a binary fraction far below 2^24.
  EXPECT_EQ(bits(out[639]), bits(640 * 0.220703125));
}

TEST(Phasor, NumbersByInlet) {
  Harness h(kRate, 4);
  auto* phasor = h.create("dp.phasor~ 8192");
  h.send_float(phasor, 1, 1000.0);  // the hi-res frequency inlet takes no numbers
  h.send_int(phasor, 1, 7);
  h.run(4);
  h.send_int(phasor, 0, 4096);  // an eighth of a cycle per sample
  h.send_int(phasor, 2, 0);
  h.run(4);
  expect_pairs(h, phasor, {0.25, 0.5, 0.75, 1.0, 0.125, 0.25, 0.375, 0.5});
}

TEST(Phasor, PhaseSetDuringRunTakesEffectFromTheNextVectorWithOneStep) {
  Harness h(kRate, 4);
  auto* phasor = h.create("dp.phasor~ 8192");
  h.run(2);
  h.send_float(phasor, 2, 0.125);
  h.run(4);
  // The first sample after a set shows the set phase plus one step, never the phase itself.
  expect_pairs(h, phasor, {0.25, 0.5, 0.75, 1.0, 0.375, 0.625, 0.875, 0.125});
}

// The frequency pair joined per sample: sample i's frequency sets sample i's step.
TEST(Phasor, SignalFrequencyVariantStepsPerSample) {
  for (bool in_place : {false, true}) {
    SCOPED_TRACE(in_place ? "in place" : "separate vectors");
    Harness h(kRate, 4);
    h.set_in_place(in_place);
    auto* phasor = h.create("dp.phasor~ 1000");  // the stored frequency is not used
    h.signal(phasor, 0, {8192, 8192, 0, -8192, 16384, 4096, -4096, 0});
    h.run(8);
    expect_pairs(h, phasor, {0.25, 0.5, 0.5, 0.25, 0.75, 0.875, 0.75, 0.75});
  }
}

TEST(Phasor, SignalFrequencyUsesTheHiResHalf) {
  // 440.1 Hz is not a float32; the pair carries it to about 48 bits.
  const double frequency = 440.1;
  const dp::test::Pair pair = split_pair(frequency);
  ASSERT_NE(pair.hires, 0.0f);
  Harness h(48000.0, 64);
  auto* phasor = h.create("dp.phasor~");
  h.constant(phasor, 0, pair.plain);
  h.constant(phasor, 1, pair.hires);
  h.run(64);
  const double step = (static_cast<double>(pair.hires) + pair.plain) * (16777216.0 / 48000.0);
  expect_pairs(h, phasor, {step * 0x1p-24});  // one step from 0, the operations written out
  const std::vector<double> out = h.joined(phasor, 0);
  // After 64 samples the phase is 64 steps of the joined frequency: within the pair's 2^-48
  // and the accumulation's rounding, far inside the plain half's 2^-24.
  EXPECT_NEAR(out[63], 64 * frequency / 48000.0, 1e-13);
  EXPECT_GT(std::abs(out[63] - 64 * static_cast<double>(pair.plain) / 48000.0), 1e-9);
}

TEST(Phasor, HiResSignalAloneIsNotRead) {
  Harness h(kRate, 4);
  auto* phasor = h.create("dp.phasor~ 8192");
  h.constant(phasor, 1, 1000.0f);
  h.run(4);
  expect_pairs(h, phasor, {0.25, 0.5, 0.75, 1.0});
}

TEST(Phasor, DisabledLeavesOutputsAndPhase) {
  Harness h(kRate, 4);
  auto* phasor = h.create("dp.phasor~ 8192");
  h.set_marker(-7.0f);
  h.run(4);
  h.set_disabled(phasor, true);
  h.run(4);
  h.set_disabled(phasor, false);
  h.run(4);
  const std::vector<float>& plain = h.output(phasor, 0);
  const std::vector<float>& hires = h.output(phasor, 1);
  for (int i = 4; i < 8; ++i) {
    EXPECT_EQ(plain[i], -7.0f);
    EXPECT_EQ(hires[i], -7.0f);
  }
  EXPECT_EQ(plain[8], 0.25f);  // the phase stood still while disabled
}

TEST(Phasor, PhaseRunsOnAcrossRebuildsAndTheNewRateApplies) {
  Harness h(kRate, 4);
  auto* phasor = h.create("dp.phasor~ 8192");
  h.run(4);
  h.set_sample_rate(2 * kRate);
  h.rebuild();
  h.run(4);
  expect_pairs(h, phasor, {0.25, 0.5, 0.75, 1.0, 0.125, 0.25, 0.375, 0.5});
}

TEST(Phasor, AssistTexts) {
  Harness h;
  auto* phasor = h.create("dp.phasor~");
  expect_help_texts(phasor,
                    {"(signal/float) Frequency", "(signal) Hi-Res Frequency", "(float) Phase"},
                    {"(signal) Output (from 0 to 1)", "(signal) Hi-Res Output"});
}

// 440 Hz at 48 kHz for 2^28 samples (about 93 minutes), against the exact phase
// n * 440 / 48000 mod 1 = (n * 11 mod 1200) / 1200, kept in integers. The perform routine is
// called directly at vector size 4096: the harness would record 2 GB of output.
TEST(PhasorPrecision, StaysWithinOneHundredMillionthOfACycleFor2To28Samples) {
  constexpr int32_t kVector = 4096;
  constexpr int64_t kSamples = int64_t{1} << 28;
  dp::phasor::Record x{};
  x.phase_step_per_hz = dp::phasor::step_per_hz(48000.0f);
  x.frequency = 440.0;
  std::vector<float> plain(kVector), hires(kVector);
  t_int w[] = {0, reinterpret_cast<t_int>(&x), reinterpret_cast<t_int>(plain.data()),
               reinterpret_cast<t_int>(hires.data()), kVector};

  int64_t residue = 0;  // n * 11 mod 1200 for the sample being checked
  double worst = 0.0;
  for (int64_t done = 0; done < kSamples; done += kVector) {
    ASSERT_EQ(dp::phasor::perform_scalar(w), w + 5);
    for (int32_t i = 0; i < kVector; ++i) {
      residue = (residue + 11) % 1200;  // the phase advances before it is output
      double error = (static_cast<double>(hires[i]) + plain[i]) - residue / 1200.0;
      error -= std::nearbyint(error);  // 0 and 1 are the same phase
      worst = std::max(worst, std::abs(error));
    }
  }

  // The same run with a float32 phase increment, as a single-precision phasor holds it:
  // accumulated in float32, and (to show the increment's rounding alone) in double.
  const float increment32 = 440.0f / 48000.0f;
  float phase32 = 0.0f;
  double phase_double_accumulator = 0.0;
  for (int64_t n = 0; n < kSamples; ++n) {
    phase32 += increment32;
    if (phase32 >= 1.0f) phase32 -= 1.0f;
    phase_double_accumulator += increment32;
  }
  const double exact_end = static_cast<double>((kSamples * 11) % 1200) / 1200.0;
  auto cyclic_error = [&](double phase) {
    double e = phase - exact_end;
    return std::abs(e - std::nearbyint(e));
  };
  const double drift32 = cyclic_error(phase32);
  const double drift_increment = cyclic_error(phase_double_accumulator);
  std::printf(
      "dp.phasor~ 440 Hz at 48 kHz over 2^28 samples: worst error %.3g cycles\n"
      "float32 accumulator with a float32 increment: %.3g cycles off at the end\n"
      "double accumulator with a float32 increment: %.3g cycles off at the end\n",
      worst, drift32, drift_increment);
  RecordProperty("dp_worst_error_cycles", std::to_string(worst));
  RecordProperty("float32_drift_cycles", std::to_string(drift32));
  RecordProperty("float32_increment_drift_cycles", std::to_string(drift_increment));

  // 1e-8 cycles is the precision promised for this run (measured: 2e-9).
  EXPECT_LT(worst, 1e-8);
  // Measured: 0.453 and 0.0967 cycles; the bounds leave room for another compiler's float
  // evaluation while staying millions of times above the double accumulator's error.
  EXPECT_GT(drift32, 0.1);
  EXPECT_GT(drift_increment, 0.05);
}

}  // namespace
