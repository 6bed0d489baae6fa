// dp.biquad~ through the stand-in host: help texts, coefficients by message and creation
// argument, both perform variants against a plainly written double-precision filter (exact, so
// compared bit for bit), the denormal flush of the output and the fed-back state, and the
// resets of the history.
#include "biquad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "harness/expect.h"
#include "harness/harness.h"

namespace {

using dp::biquad::Record;
using dp::test::bits;
using dp::test::expect_help_texts;
using dp::test::Harness;
using dp::test::split_pair;

constexpr float nan_f = std::numeric_limits<float>::quiet_NaN();
constexpr float inf_f = std::numeric_limits<float>::infinity();

Record* record_of(standin::Instance* instance) {
  return reinterpret_cast<Record*>(instance->record);
}

struct Coefficients {
  double a0, a1, a2, b1, b2;
};

// Direct form I in double, one sample at a time, with the output flushed as the object does.
struct ReferenceFilter {
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  double step(double x, const Coefficients& c) {
    double y = c.a0 * x + c.a1 * x1 + c.a2 * x2 - c.b1 * y1 - c.b2 * y2;
    const double magnitude = std::fabs(y);
    if (!(magnitude >= 0x1p-1021 && magnitude < 0x1p1023) && y != 0.0) y = 0.0;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};

// The object's output pair against the split of the reference value, bit for bit.
void expect_output_pair(Harness& h, standin::Instance* biquad, size_t i, double expected,
                        const std::string& what) {
  const dp::test::Pair want = split_pair(expected);
  ASSERT_LT(i, h.output(biquad, 0).size()) << what;
  EXPECT_EQ(bits(h.output(biquad, 0)[i]), bits(want.plain)) << what << " sample " << i;
  EXPECT_EQ(bits(h.output(biquad, 1)[i]), bits(want.hires)) << what << " sample " << i;
}

TEST(Biquad, HelpTexts) {
  Harness h;
  auto* b = h.create("dp.biquad~");
  ASSERT_NE(b, nullptr);
  expect_help_texts(
      b,
      {"(signal) Input", "(signal) Hi-Res Input", "(signal/float) Input Gain (FF Coefficient 0)",
       "(signal) Hi-Res Input Gain (FF Coefficient 0)", "(signal/float) FF Coefficient 1",
       "(signal) Hi-Res FF Coefficient 1", "(signal/float) FF Coefficient 2",
       "(signal) Hi-Res FF Coefficient 2", "(signal/float) FB Coefficient 1",
       "(signal) Hi-Res FB Coefficient 1", "(signal/float) FB Coefficient 2",
       "(signal) Hi-Res FB Coefficient 2"},
      {"(signal) Output", "(signal) Hi-Res Output"});
  EXPECT_EQ(b->assist(ASSIST_INLET, -1), std::nullopt);
  EXPECT_EQ(b->signal_inlet_count(), 12);
  EXPECT_EQ(b->outlet_count(), 2);
}

TEST(Biquad, CoefficientsFromArgumentsListsAndNumbers) {
  Harness h;
  auto* b = h.create("dp.biquad~ 1 2 3 4 5");
  ASSERT_NE(b, nullptr);
  Record* r = record_of(b);
  const auto coefficients = [&] { return std::vector<double>{r->a0, r->a1, r->a2, r->b1, r->b2}; };
  EXPECT_EQ(coefficients(), (std::vector<double>{1, 2, 3, 4, 5}));

  h.send(b, 0, "list 0.1 7 8");  // the leading three only; a float keeps its float32 value
  EXPECT_EQ(coefficients(), (std::vector<double>{double(0.1f), 7, 8, 4, 5}));
  h.send(b, 3, "list 11 12 13 14 15 16 17");  // the first five, whatever the inlet
  EXPECT_EQ(coefficients(), (std::vector<double>{11, 12, 13, 14, 15}));

  // Numbers set the coefficient of their plain inlet; elsewhere they change nothing.
  for (int inlet : {0, 1, 3, 5, 7, 9, 11}) {
    h.send_float(b, inlet, -99.5);
    h.send_int(b, inlet, -98);
  }
  EXPECT_EQ(coefficients(), (std::vector<double>{11, 12, 13, 14, 15}));
  h.send_float(b, 2, 0.5);
  h.send_int(b, 4, -3);
  h.send_float(b, 6, 1e30);
  h.send(b, 8, "float 0.25");
  h.send(b, 10, "int 7");
  EXPECT_EQ(coefficients(), (std::vector<double>{0.5, -3, double(1e30f), 0.25, 7}));
  h.send(b, 0, "list 2 foo 4");  // a symbol element reads as 0
  EXPECT_EQ(coefficients(), (std::vector<double>{2, 0, 4, 0.25, 7}));

  auto* none = h.create("dp.biquad~");
  Record* n = record_of(none);
  EXPECT_EQ((std::vector<double>{n->a0, n->a1, n->a2, n->b1, n->b2}),
            (std::vector<double>(5, 0.0)));
  EXPECT_TRUE(h.console_since_start().empty());
}

TEST(Biquad, NoCoefficientsOutputZero) {
  Harness h(44100, 16);
  auto* b = h.create("dp.biquad~");
  h.signal(b, 0, {1, -2, 3, 1e30f, -5, 0.25f});
  h.signal(b, 1, {1e-9f, 0, -1e-9f});
  h.run(32);
  for (float v : h.output(b, 0)) EXPECT_EQ(v, 0.0f);
  for (float v : h.output(b, 1)) EXPECT_EQ(v, 0.0f);
}

// a0 = 1 and the rest 0: the output pair is the input pair, joined and split again.
TEST(Biquad, UnitGainPassesThePair) {
  const double values[] = {16777217.0, 0.1, -1.0 / 3, 1e-30, 3e38, 0.0};
  for (bool in_place : {false, true}) {
    for (int vector_size : {1, 4, 64}) {
      Harness h(44100, vector_size);
      h.set_in_place(in_place);
      auto* b = h.create("dp.biquad~ 1");
      std::vector<float> plain, hires;
      for (double v : values) {
        plain.push_back(split_pair(v).plain);
        hires.push_back(split_pair(v).hires);
      }
      h.signal(b, 0, plain);
      h.signal(b, 1, hires);
      h.run(static_cast<int>(plain.size()));
      for (size_t i = 0; i < plain.size(); ++i) {
        expect_output_pair(
            h, b, i, values[i],
            "in place " + std::to_string(in_place) + ", n " + std::to_string(vector_size));
      }
    }
  }
}

// y[n] = 0.5^n until it falls below 2^-1021: 2^-1021 is kept, 2^-1022 is flushed to exactly 0,
// and the flushed value is what feeds back.
TEST(Biquad, ImpulseResponseDecaysThenFlushes) {
  Harness h(44100, 1);
  auto* b = h.create("dp.biquad~ 1 0 0 -0.5 0");
  Record* r = record_of(b);
  h.signal(b, 0, {1});
  for (int n = 0; n <= 1030; ++n) {
    h.run(1);
    const double expected = n <= 1021 ? std::ldexp(1.0, -n) : 0.0;
    ASSERT_EQ(bits(r->y1), bits(expected)) << "sample " << n;
    if (n <= 126) expect_output_pair(h, b, n, expected, "impulse");  // a normal float32
  }
  EXPECT_EQ(r->y2, 0.0);
  EXPECT_EQ(h.output(b, 0).back(), 0.0f);
}

// y[n] = 2^n: 2^1022 passes, 2^1023 is output as exactly 0 and fed back as 0, and the filter
// stays at 0 (b2 = 0 multiplies the remaining 2^1022).
TEST(Biquad, UnstableFilterIsCutAtTwoToThe1023) {
  Harness h(44100, 1100);
  auto* b = h.create("dp.biquad~ 1 0 0 -2 0");
  h.signal(b, 0, {1});
  h.run(1100);
  const std::vector<float>& plain = h.output(b, 0);
  const std::vector<float>& hires = h.output(b, 1);
  for (int n = 0; n < 128; ++n) expect_output_pair(h, b, n, std::ldexp(1.0, n), "growth");
  // Beyond the float32 range a pair carries an infinity and its negation; the join is NaN.
  EXPECT_EQ(plain[1022], inf_f);
  EXPECT_EQ(hires[1022], -inf_f);
  for (int n = 1023; n < 1100; ++n) {
    ASSERT_EQ(bits(plain[n]), bits(0.0f)) << n;
    ASSERT_EQ(bits(hires[n]), bits(0.0f)) << n;
  }
  EXPECT_EQ(record_of(b)->y1, 0.0);
}

// A NaN or infinite input is in x1 and x2 for two more samples, and even a zero coefficient
// times it is NaN: three outputs of 0, then filtering goes on from the flushed (zero) state.
TEST(Biquad, NonFiniteInputSilencesThreeSamples) {
  struct Case {
    const char* what;
    float plain, hires;
  };
  const Case cases[] = {{"NaN", nan_f, 0},
                        {"+inf", inf_f, 0},
                        {"-inf", -inf_f, 0},
                        {"NaN in the hi-res half", 1, nan_f},
                        {"inf and -inf", inf_f, -inf_f}};
  for (const Case& c : cases) {
    Harness h(44100, 4);
    auto* b = h.create("dp.biquad~ 1 0 0 -0.5 0");
    h.signal(b, 0, {1, 0, c.plain, 0, 0, 1, 0, 0});
    h.signal(b, 1, {0, 0, c.hires, 0, 0, 0, 0, 0});
    h.run(8);
    const double expected[] = {1, 0.5, 0, 0, 0, 1, 0.5, 0.25};
    for (int i = 0; i < 8; ++i) expect_output_pair(h, b, i, expected[i], c.what);
  }
}

// Random input and coefficients, every variant against the reference filter; vector sizes that
// are not a multiple of the block in which signal coefficients are gathered, and in-place
// vectors.
TEST(Biquad, BothVariantsMatchTheReferenceFilter) {
  std::mt19937 random(6);
  std::uniform_real_distribution<double> input(-1, 1);
  // A stable resonant design, varied a little per sample when the coefficients are signals.
  const Coefficients base = {0.0675, 0.135, 0.0675, -1.143, 0.4128};
  std::uniform_real_distribution<double> wobble(-0.01, 0.01);
  const int samples = 700;
  std::vector<double> x(samples);
  for (double& v : x) v = input(random);
  std::vector<Coefficients> varying(samples);
  for (Coefficients& c : varying) {
    c = {base.a0 + wobble(random), base.a1 + wobble(random), base.a2 + wobble(random),
         base.b1 + wobble(random), base.b2 + wobble(random)};
  }
  // Which coefficients come from signals: none (fixed variant), one, or all five.
  const std::vector<std::vector<bool>> patterns = {{false, false, false, false, false},
                                                   {false, true, false, false, false},
                                                   {true, false, true, false, true},
                                                   {true, true, true, true, true}};
  for (const auto& pattern : patterns) {
    for (int vector_size : {1, 64, 100, 512}) {
      for (bool in_place : {false, true}) {
        const std::string what =
            "pattern " + std::to_string(pattern[0]) + std::to_string(pattern[1]) +
            std::to_string(pattern[2]) + std::to_string(pattern[3]) + std::to_string(pattern[4]) +
            ", n " + std::to_string(vector_size) + ", in place " + std::to_string(in_place);
        Harness h(44100, vector_size);
        h.set_in_place(in_place);
        auto* b = h.create("dp.biquad~");
        Record* r = record_of(b);
        r->a0 = base.a0;
        r->a1 = base.a1;
        r->a2 = base.a2;
        r->b1 = base.b1;
        r->b2 = base.b2;
        std::vector<float> x_plain, x_hires;
        for (double v : x) {
          x_plain.push_back(split_pair(v).plain);
          x_hires.push_back(split_pair(v).hires);
        }
        h.signal(b, 0, x_plain);
        h.signal(b, 1, x_hires);
        std::vector<Coefficients> used(samples, base);
        for (int j = 0; j < 5; ++j) {
          if (!pattern[j]) continue;
          std::vector<float> plain, hires;
          for (int i = 0; i < samples; ++i) {
            double* const fields[5] = {&used[i].a0, &used[i].a1, &used[i].a2, &used[i].b1,
                                       &used[i].b2};
            const double wanted[5] = {varying[i].a0, varying[i].a1, varying[i].a2, varying[i].b1,
                                      varying[i].b2};
            const dp::test::Pair p = split_pair(wanted[j]);
            plain.push_back(p.plain);
            hires.push_back(p.hires);
            *fields[j] = static_cast<double>(p.hires) + p.plain;
          }
          h.signal(b, 2 + 2 * j, plain);
          h.signal(b, 3 + 2 * j, hires);
        }
        h.run(samples);
        ReferenceFilter reference;
        for (int i = 0; i < samples; ++i) {
          const double joined = static_cast<double>(x_hires[i]) + x_plain[i];
          expect_output_pair(h, b, i, reference.step(joined, used[i]), what);
          if (testing::Test::HasFailure()) return;
        }
      }
    }
  }
}

// Only a plain coefficient inlet's connection counts: a signal on a hi-res coefficient inlet
// alone is not read, and the stored coefficient applies.
TEST(Biquad, HiResCoefficientInletAloneIsNotRead) {
  for (bool other_signal : {false, true}) {
    Harness h(44100, 8);
    auto* b = h.create("dp.biquad~ 1 0.5 0 0 0");
    h.signal(b, 0, {1, 2, 3, 4});
    h.constant(b, 5, 100.0f);                   // hi-res a1, without its plain inlet
    if (other_signal) h.constant(b, 6, 0.25f);  // plain a2 connected: the signal variant runs
    h.run(8);
    ReferenceFilter reference;
    const Coefficients c = {1, 0.5, other_signal ? 0.25 : 0, 0, 0};
    const double x[] = {1, 2, 3, 4, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i) expect_output_pair(h, b, i, reference.step(x[i], c), "hi-res");
  }
}

// "clear" and every chain build start the filter from rest; the coefficients stay.
TEST(Biquad, ClearAndRebuildResetTheHistory) {
  for (bool by_rebuild : {false, true}) {
    Harness h(44100, 4);
    auto* b = h.create("dp.biquad~ 1 0.5 0.25 -0.5 0.125");
    Record* r = record_of(b);
    h.signal(b, 0, {1, 1, 1, 1});
    h.run(4);
    ASSERT_NE(r->y1, 0.0);
    ASSERT_NE(r->x2, 0.0);
    if (by_rebuild) {
      h.rebuild();
    } else {
      h.send(b, 7, "clear");
      EXPECT_EQ(r->y1, 0.0);
      EXPECT_EQ(r->y2, 0.0);
      EXPECT_EQ(r->x1, 0.0);
      EXPECT_EQ(r->x2, 0.0);
    }
    h.signal(b, 0, {2});
    h.run(4);
    // From rest, an impulse of 2 gives 2·a0 and then 2·a1 − b1·y1, as on the first run.
    expect_output_pair(h, b, 4, 2.0, by_rebuild ? "rebuild" : "clear");
    expect_output_pair(h, b, 5, 2.0 * 0.5 + 0.5 * 2.0, by_rebuild ? "rebuild" : "clear");
    EXPECT_EQ(r->a1, 0.5);
    EXPECT_EQ(r->b2, 0.125);
  }
}

TEST(Biquad, DisabledWritesNothingAndKeepsItsState) {
  for (bool signal_coefficients : {false, true}) {
    Harness h(44100, 8);
    h.set_marker(-7.0f);
    auto* b = h.create("dp.biquad~ 1 0 0 -0.5 0");
    if (signal_coefficients) h.constant(b, 2, 1.0f);
    h.signal(b, 0, {1});
    h.run(8);
    Record* r = record_of(b);
    const double y1 = r->y1, y2 = r->y2;
    h.set_disabled(b, true);
    h.signal(b, 0, {5, 5, 5});
    h.run(8);
    for (int i = 8; i < 16; ++i) {
      EXPECT_EQ(h.output(b, 0)[i], -7.0f);
      EXPECT_EQ(h.output(b, 1)[i], -7.0f);
    }
    EXPECT_EQ(bits(r->y1), bits(y1));
    EXPECT_EQ(bits(r->y2), bits(y2));
    h.set_disabled(b, false);
    h.run(8);
    // The decay goes on from where it stood: 0.5^8 on the first sample after the pause.
    expect_output_pair(h, b, 16, std::ldexp(1.0, -8), "after disable");
  }
}

}  // namespace
