// Pairs on 64-bit host signals: an object's outlet pair widened and narrowed again at the next
// object's inlets gives back every bit the first object wrote; a lone plain inlet splits the
// whole value; roles follow the help texts.
#include "wide_signals.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "harness/harness.h"

namespace {

using dp::test::bits;
using dp::wide::Role;

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// The pairs the objects write: remainders of dp::split over the whole double range and its edges,
// and float32 values with a zero hi-res half (pass-throughs, single signals, zeros).
std::vector<double> values_to_split() {
  // Several entries sit halfway between two neighbouring float32 values, where rounding goes to
  // the even one: 0x1p-150 is half the smallest subnormal and rounds to 0, 0x1.000001p0 rounds to
  // 1. 1e300 overflows float32 and 1e-300 underflows it.
  std::vector<double> v = {0.0,           -0.0,         1.0,       -1.0,     1.0 / 3.0,
                           16777217.0,    -16777217.0,  1e-300,    -1e-300,  0x1p-149,
                           0x1.8p-149,    0x1p-150,     -0x1p-150, 0x1p-126, 0x1.fffffep-127,
                           FLT_MAX,       -FLT_MAX,     1e300,     -1e300,   0x1.000001p0,
                           1.0 + 0x1p-60, 0x1p24 + 0.5, inf,       -inf,     nan};
  // The fixed seed gives the same sequence on each run, so a failing value can be reproduced.
  std::mt19937_64 random(18);
  std::uniform_real_distribution<double> mantissa(1.0, 2.0);
  // With a mantissa from 1 to 2 the magnitudes run from 2^-160 to 2^141, past both ends of float32
  // (2^-149 to just under 2^128).
  std::uniform_int_distribution<int> exponent(-160, 140);
  for (int i = 0; i < 200000; ++i) {
    const double m = (i & 1 ? -1 : 1) * mantissa(random);
    v.push_back(std::ldexp(m, exponent(random)));
  }
  return v;
}

TEST(WideSignals, PairToPairKeepsEveryBitTheObjectWrote) {
  const std::vector<double> values = values_to_split();
  const int n = static_cast<int>(values.size());
  std::vector<float> plain(n), hires(n);
  for (int i = 0; i < n; ++i) dp::split(values[i], plain.data(), hires.data(), i);
  // Float32 values with a zero or negative-zero hi-res half.
  for (float f :
       {0.0f, -0.0f, 1.5f, -FLT_MAX, FLT_MIN / 8, std::numeric_limits<float>::infinity()}) {
    // Each value goes in twice, since +0 and -0 in the hi-res half differ only in the sign bit,
    // which must survive too.
    plain.push_back(f);
    hires.push_back(0.0f);
    plain.push_back(f);
    hires.push_back(-0.0f);
  }
  // Counted again after the additions above; n covers the split values only.
  const int total = static_cast<int>(plain.size());

  std::vector<double> plain_wide(total), hires_wide(total);
  dp::wide::widen_pair(plain.data(), hires.data(), plain_wide.data(), hires_wide.data(), total);
  std::vector<float> plain_back(total), hires_back(total);
  // The widened plain signal holds the joined value, not the plain half. For 16777216 and 1 it is
  // 16777217.0, from which narrowing has to find 16777216 again with the help of the hi-res
  // signal.
  dp::wide::narrow_pair(plain_wide.data(), hires_wide.data(), plain_back.data(), hires_back.data(),
                        total);
  for (int i = 0; i < total; ++i) {
    // Comparing bits tells -0 from +0 and lets a NaN match itself, which == would not.
    ASSERT_EQ(bits(plain_back[i]), bits(plain[i]))
        << std::hexfloat << "plain " << plain[i] << " hi-res " << hires[i];
    ASSERT_EQ(bits(hires_back[i]), bits(hires[i]))
        << std::hexfloat << "plain " << plain[i] << " hi-res " << hires[i];
  }
}

TEST(WideSignals, PlainOutletCarriesTheWholeValue) {
  struct Case {
    float plain, hires;
    double carried;
  };
  // The infinite rows have a NaN hi-res half because infinity minus infinity is NaN; a bare sum of
  // the halves would turn the infinity into NaN.
  const Case cases[] = {
      {16777216.0f, 1.0f, 16777217.0},  // a count past 2^24
      {1.0f, 0x1p-30f, 1.0 + 0x1p-30},
      {-0.0f, 0.0f, -0.0},                                 // not the sum's +0
      {std::numeric_limits<float>::infinity(), NAN, inf},  // a split infinity
      {-std::numeric_limits<float>::infinity(), NAN, -inf},
  };
  for (const Case& c : cases) {
    double plain_out = 0, hires_out = 0;
    dp::wide::widen_pair(&c.plain, &c.hires, &plain_out, &hires_out, 1);
    EXPECT_EQ(bits(plain_out), bits(c.carried)) << std::hexfloat << c.plain << " " << c.hires;
    EXPECT_EQ(bits(hires_out), bits(static_cast<double>(c.hires)));
  }
  // When the plain half is NaN too, the join stays NaN. Its payload bits are left open, hence
  // isnan.
  const double nan_pair = dp::wide::joined(NAN, NAN);
  EXPECT_TRUE(std::isnan(nan_pair));
}

TEST(WideSignals, InletsAsConnected) {
  // Float32 values are 2 apart here, so the nearest is 16777218 and the hi-res half is -0.75.
  const double value = 16777217.25;
  float split_plain, split_hires;
  dp::split(value, &split_plain, &split_hires, 0);
  const double hires_signal = 0.5;
  // 7 is none of the results expected from a write, so a stray write shows.
  const float untouched = 7.0f;  // what the caller's vectors held before
  struct Case {
    const char* what;
    // A null pointer stands for an inlet with nothing connected.
    const double* plain_in;
    const double* hires_in;
    float plain, hires;
  };
  const Case cases[] = {
      {"plain alone: the whole value split", &value, nullptr, split_plain, split_hires},
      {"hi-res alone: rounded, plain untouched", nullptr, &hires_signal, untouched, 0.5f},
      {"nothing: both untouched", nullptr, nullptr, untouched, untouched},
  };
  for (const Case& c : cases) {
    float plain = untouched, hires = untouched;
    dp::wide::narrow_pair(c.plain_in, c.hires_in, &plain, &hires, 1);
    EXPECT_EQ(bits(plain), bits(c.plain)) << c.what;
    EXPECT_EQ(bits(hires), bits(c.hires)) << c.what;
  }
  // A constant at either inlet of the pair: the sum, split.
  float plain = untouched, hires = untouched;
  // Unlike narrow_pair, a value at the hi-res inlet alone is split over both halves here, not
  // rounded into one.
  dp::wide::narrow_pair_sum(nullptr, &value, &plain, &hires, 1);
  EXPECT_EQ(bits(plain), bits(split_plain));
  EXPECT_EQ(bits(hires), bits(split_hires));
  const double quarter = 0.25;
  // The sum is 16777217.5. Joining the halves before comparing checks the total, not how it is
  // divided.
  dp::wide::narrow_pair_sum(&value, &quarter, &plain, &hires, 1);
  EXPECT_EQ(bits(dp::join(plain, hires)), bits(value + 0.25));

  float single = untouched;
  dp::wide::narrow_single(&value, &single, 1);
  EXPECT_EQ(bits(single), bits(static_cast<float>(value)));
  single = untouched;
  dp::wide::narrow_single(nullptr, &single, 1);
  EXPECT_EQ(bits(single), bits(untouched));
}

TEST(WideSignals, RolesFromHelpTexts) {
  struct Case {
    std::vector<const char*> texts;
    std::vector<Role> roles;
  };
  const Role S = Role::single, P = Role::plain, H = Role::hires;
  // A hi-res text pairs with the text just before it when both name the same thing, whether or not
  // "Input" or a space follows. Two identical hi-res texts, or a null one, stay single.
  const Case cases[] = {
      {{"(signal/float) Value A Input", "(signal) Value A Hi-Res Input ",
        "(signal/float) Value B Input", "(signal) Value B Hi-Res Input "},
       {P, H, P, H}},
      {{"(signal) Table Position (from 0 to 1)", "(signal) Table Position Hi-Res Input",
        "(signal/float) Starting Table Location in ms",
        "(signal/float) Ending Table Location in ms"},
       {P, H, S, S}},
      {{"(signal/float) Sample Value to Write", "(signal/float) Sample Index",
        "(signal) Sample Index Hi-Res Input"},
       {S, P, H}},
      {{"(signal) Output Ramp", "(signal) Output Ramp Hi-Res"}, {P, H}},
      {{"(signal) Hi-Res Input", "(signal) Hi-Res Input", nullptr}, {S, S, S}},
      {{"(signal) Sample Value at Index"}, {S}},
  };
  for (const Case& c : cases) {
    std::vector<Role> roles(c.texts.size());
    dp::wide::roles_from_texts(c.texts.data(), static_cast<int>(c.texts.size()), roles.data());
    EXPECT_EQ(roles, c.roles) << c.texts[0];
  }
}

}  // namespace
