// The hi-res pair (split and join), the denormal flush and the saturating truncation, case by
// case. Every expected value is exact, so results are compared bit for bit; a NaN matches any
// NaN, because its sign and payload come from the FPU, not from these helpers.
#include "hires.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "harness/harness.h"

namespace {

using dp::test::bits;

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr float inf_f = std::numeric_limits<float>::infinity();
constexpr float nan_f = std::numeric_limits<float>::quiet_NaN();

testing::AssertionResult same_float(float actual, float expected) {
  if (std::isnan(expected) ? std::isnan(actual) : bits(actual) == bits(expected)) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure()
         << std::hexfloat << actual << " (bits " << std::hex << bits(actual) << "), expected "
         << expected << " (bits " << bits(expected) << ")";
}

testing::AssertionResult same_double(double actual, double expected) {
  if (std::isnan(expected) ? std::isnan(actual) : bits(actual) == bits(expected)) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure()
         << std::hexfloat << actual << " (bits " << std::hex << bits(actual) << "), expected "
         << expected << " (bits " << bits(expected) << ")";
}

struct SplitCase {
  const char* what;
  double value;
  float plain;
  float hires;
  double joined;  // join of the two halves
};

TEST(Hires, SplitAndJoinBack) {
  const double float_max = FLT_MAX;
  const double half_ulp_of_float_max = 0x1p103;
  const SplitCase cases[] = {
      {"tie rounds to even (down)", 16777217.0, 16777216.0f, 1.0f, 16777217.0},
      {"tie rounds to even (up)", 16777219.0, 16777220.0f, -1.0f, 16777219.0},
      {"0.1 is not exact in a pair", 0.1, 0x1.99999ap-4f, -0x1.99999ap-30f, 0x1.9999999999998p-4},
      {"1/3", 1.0 / 3.0, 0x1.555556p-2f, -0x1.555556p-27f, 0x1.5555555555550p-2},
      {"an integer beyond 2^24", 0x1p60 + 0x1p20, 0x1p60f, 0x1p20f, 0x1p60 + 0x1p20},
      {"+0", 0.0, 0.0f, 0.0f, 0.0},
      // -0 - (-0) is +0, so the hi-res half of -0 is +0 and the pair joins to +0.
      {"-0", -0.0, -0.0f, 0.0f, 0.0},
      {"smallest float32 subnormal", 0x1p-149, 0x1p-149f, 0.0f, 0x1p-149},
      // Below the float32 range both halves round to zero: the pair cannot carry it.
      {"below float32", 1e-50, 0.0f, 0.0f, 0.0},
      {"just below the tie above FLT_MAX", float_max + half_ulp_of_float_max - 0x1p80, FLT_MAX,
       0x1p103f - 0x1p80f, float_max + half_ulp_of_float_max - 0x1p80},
      {"the tie above FLT_MAX rounds to infinity", float_max + half_ulp_of_float_max, inf_f, -inf_f,
       nan},
      {"beyond float32", 1e39, inf_f, -inf_f, nan},
      {"beyond float32, negative", -1e39, -inf_f, inf_f, nan},
      {"+infinity", inf, inf_f, nan_f, nan},
      {"-infinity", -inf, -inf_f, nan_f, nan},
      {"NaN", nan, nan_f, nan_f, nan},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    float plain[3] = {7.0f, 7.0f, 7.0f};
    float hires[3] = {7.0f, 7.0f, 7.0f};
    dp::split(c.value, plain, hires, 1);
    EXPECT_TRUE(same_float(plain[1], c.plain));
    EXPECT_TRUE(same_float(hires[1], c.hires));
    // Only index 1 is written.
    EXPECT_EQ(bits(plain[0]), bits(7.0f));
    EXPECT_EQ(bits(plain[2]), bits(7.0f));
    EXPECT_EQ(bits(hires[0]), bits(7.0f));
    EXPECT_EQ(bits(hires[2]), bits(7.0f));
    EXPECT_TRUE(same_double(dp::join(plain[1], hires[1]), c.joined));
  }
}

struct JoinCase {
  const char* what;
  float plain;
  float hires;
  double joined;
};

TEST(Hires, Join) {
  const JoinCase cases[] = {
      {"a lone float32 signal joins to itself", 0.1f, 0.0f, static_cast<double>(0.1f)},
      {"16777216 + 1", 16777216.0f, 1.0f, 16777217.0},
      // The halves' lowest bits are 2^0 and 2^-52 apart: the sum still fits a double.
      {"exponents 29 apart, exact", 1.0f, 0x1.000002p-29f, 1.0 + 0x1p-29 + 0x1p-52},
      // Here the hi-res half's lowest bit is 2^-53, half a unit of the sum: the tie rounds to
      // even and the bit is lost.
      {"exponents 30 apart, rounded", 1.0f, 0x1.000002p-30f, 1.0 + 0x1p-30},
      {"-0 and -0", -0.0f, -0.0f, -0.0},
      {"-0 and +0", -0.0f, 0.0f, 0.0},
      {"infinite plain half", inf_f, 0.0f, inf},
      {"opposite infinities", inf_f, -inf_f, nan},
      {"NaN hi-res half", 1.0f, nan_f, nan},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(same_double(dp::join(c.plain, c.hires), c.joined));
  }
}

TEST(Hires, SplitThenJoinKeeps48Bits) {
  std::mt19937_64 random(20240611);
  std::uniform_real_distribution<double> mantissa(1.0, 2.0);
  std::uniform_int_distribution<int> exponent(-100, 100);
  for (int k = 0; k < 20000; ++k) {
    const double v = std::ldexp(mantissa(random), exponent(random)) * (k % 2 ? -1.0 : 1.0);
    float plain[1];
    float hires[1];
    dp::split(v, plain, hires, 0);
    // Each half is within half a float32 unit of what it carries: 2^-24 of v, then 2^-24 of
    // the remainder.
    ASSERT_LE(std::fabs(dp::join(plain[0], hires[0]) - v), 0x1p-48 * std::fabs(v)) << v;
  }
}

struct FlushCase {
  const char* what;
  double value;
  double flushed;
};

TEST(Hires, FlushDenormal) {
  const double smallest_normal = DBL_MIN;  // 2^-1022
  const FlushCase cases[] = {
      {"+0 passes", 0.0, 0.0},
      {"-0 passes with its sign", -0.0, -0.0},
      {"1 passes", 1.0, 1.0},
      {"smallest subnormal", 0x1p-1074, 0.0},
      {"largest subnormal", smallest_normal - 0x1p-1074, 0.0},
      {"2^-1022, the smallest normal", smallest_normal, 0.0},
      {"-2^-1022", -smallest_normal, 0.0},
      {"largest below 2^-1021", std::nextafter(0x1p-1021, 0.0), 0.0},
      {"2^-1021 passes", 0x1p-1021, 0x1p-1021},
      {"-2^-1021 passes", -0x1p-1021, -0x1p-1021},
      {"largest below 2^1023 passes", std::nextafter(0x1p1023, 0.0), std::nextafter(0x1p1023, 0.0)},
      {"-(largest below 2^1023) passes", -std::nextafter(0x1p1023, 0.0),
       -std::nextafter(0x1p1023, 0.0)},
      {"2^1023", 0x1p1023, 0.0},
      {"-2^1023", -0x1p1023, 0.0},
      {"largest double", DBL_MAX, 0.0},
      {"+infinity", inf, 0.0},
      {"-infinity", -inf, 0.0},
      {"NaN", nan, 0.0},
      {"-NaN", -nan, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Bits, not values: a flushed result is +0 whatever the sign of the input, and a NaN must
    // not come back.
    EXPECT_EQ(bits(dp::flush_denormal(c.value)), bits(c.flushed));
  }
}

struct TruncateCase {
  const char* what;
  double value;
  int32_t truncated;
};

TEST(Hires, TruncateInt32) {
  const TruncateCase cases[] = {
      {"0", 0.0, 0},
      {"-0", -0.0, 0},
      {"0.9 toward zero", 0.9, 0},
      {"-0.9 toward zero", -0.9, 0},
      {"2.5", 2.5, 2},
      {"-2.5", -2.5, -2},
      {"INT32_MAX", 2147483647.0, INT32_MAX},
      {"just below 2^31", 2147483647.75, INT32_MAX},
      {"2^31 saturates", 2147483648.0, INT32_MAX},
      {"1e300 saturates", 1e300, INT32_MAX},
      {"+infinity saturates", inf, INT32_MAX},
      {"INT32_MIN", -2147483648.0, INT32_MIN},
      {"between INT32_MIN and one below", -2147483648.75, INT32_MIN},
      {"one below INT32_MIN saturates", -2147483649.0, INT32_MIN},
      {"-1e300 saturates", -1e300, INT32_MIN},
      {"-infinity saturates", -inf, INT32_MIN},
      {"NaN gives 0", nan, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(dp::truncate_int32(c.value), c.truncated);
  }
}

TEST(Hires, WholePartTruncatesEveryDouble) {
  const double two_52 = 4503599627370496.0;
  const struct {
    const char* what;
    double value;
    double whole;  // compared as bits: the sign of a zero counts
  } cases[] = {
      {"2.5", 2.5, 2.0},
      {"-2.5", -2.5, -2.0},
      {"0.9 toward zero", 0.9, 0.0},
      {"-0.5 gives +0, as the 32-bit truncation does", -0.5, 0.0},
      {"-0 gives +0", -0.0, 0.0},
      {"just below 1", 0.9999999999999999, 0.0},
      {"3", 3.0, 3.0},
      {"3e9 + 0.25, beyond int32", 3e9 + 0.25, 3e9},
      {"-3e9 - 0.25", -3e9 - 0.25, -3e9},
      {"2^52 - 0.5", two_52 - 0.5, two_52 - 1.0},
      {"2^52 + 1 is whole", two_52 + 1.0, two_52 + 1.0},
      {"1e300", 1e300, 1e300},
      {"infinity", inf, inf},
      {"-infinity", -inf, -inf},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(bits(dp::whole_part(c.value)), bits(c.whole));
  }
  EXPECT_TRUE(std::isnan(dp::whole_part(nan)));
}

}  // namespace
