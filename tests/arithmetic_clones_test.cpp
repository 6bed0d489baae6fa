// The instruction-set clones of the binary operators', dp.sqrt~'s, dp.quantize~'s and
// dp.wrap~'s perform routines: each clone the processor can run gives the baseline's bits on the
// same inputs, for every variant and record setting, at odd vector sizes, with separate vectors
// and with the outlet pair on an inlet pair's vectors (both pairs where there are two).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "clones.h"
#include "div.h"
#include "hires.h"
#include "minus.h"
#include "plus.h"
#include "pow.h"
#include "quantize.h"
#include "sqrt.h"
#include "times.h"
#include "wrap.h"

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr int vector_sizes[] = {1, 3, 8, 11, 16, 64, 127};

struct Clones {
  t_perfroutine v4, v3, baseline, dispatch;
};
#define CLONES(routine) \
  Clones { routine##_v4, routine##_v3, routine##_baseline, routine }

struct Routine {
  std::string name;
  Clones clones;
  int input_pairs;  // 1 or 2
  void* record;     // filled for the variant, read only by the routine
  // For a variant that reads no hi-res vector: the variant it stands in for where every hi-res
  // half is 0.
  t_perfroutine reads_hires = nullptr;
};

// Values that reach every branch: zeros of both signs, denormals, the flush bounds, values past
// the 32-bit range, infinities, NaN, whole numbers, values a quantum or modulo divides exactly,
// and random values over many magnitudes. Each is split into a pair, and some pairs are raw
// float pairs whose halves lie far apart.
std::vector<float> plain_and_hires(int pair_index, int n) {
  static const double special[] = {0.0,     -0.0,     1.0,     -1.0,  0.75,   -0.75,  49.0,
                                   3.0,     1e-310,   -1e-310, 1e300, -1e300, inf,    -inf,
                                   nan,     2.5e9,    -2.5e9,  0.5,   1e-18,  -1e-18, 16777217.0,
                                   1.0 / 3, -7.0 / 3, 2.0,     4e38,  1e-40,  -2.0,   1.5};
  std::mt19937 random(static_cast<uint32_t>(101 + pair_index));
  std::uniform_real_distribution<double> exponent(-40.0, 40.0);
  std::vector<float> halves(2 * static_cast<size_t>(n));
  const size_t count = sizeof special / sizeof special[0];
  for (int i = 0; i < n; ++i) {
    const size_t k = static_cast<size_t>(i * (pair_index + 1) + pair_index) % (count + 3);
    if (k < count) {
      dp::split(special[k], halves.data(), halves.data() + n, i);
    } else if (k == count) {  // halves far apart
      halves[i] = 1.0f;
      halves[n + i] = 1e-30f;
    } else {
      const double sign = random() & 1 ? -1.0 : 1.0;
      dp::split(sign * std::exp2(exponent(random)), halves.data(), halves.data() + n, i);
    }
  }
  return halves;
}

enum class Outlets { separate, on_first_pair, on_second_pair };

// Runs one routine on fresh inputs (with every hi-res half 0 if asked); returns the output
// pair's halves, plain then hi-res.
std::vector<float> run(const Routine& r, t_perfroutine routine, int n, Outlets outlets,
                       bool zero_hires = false) {
  std::vector<std::vector<float>> pairs;
  for (int p = 0; p < r.input_pairs; ++p) {
    pairs.push_back(plain_and_hires(p, n));
    if (zero_hires) std::fill(pairs.back().begin() + n, pairs.back().end(), 0.0f);
  }
  std::vector<float> out(2 * static_cast<size_t>(n), -777.25f);
  float* out_plain = out.data();
  if (outlets == Outlets::on_first_pair) out_plain = pairs[0].data();
  if (outlets == Outlets::on_second_pair) out_plain = pairs[1].data();
  std::vector<t_int> w{0, reinterpret_cast<t_int>(r.record)};
  for (auto& pair : pairs) {
    w.push_back(reinterpret_cast<t_int>(pair.data()));
    w.push_back(reinterpret_cast<t_int>(pair.data() + n));
  }
  w.push_back(reinterpret_cast<t_int>(out_plain));
  w.push_back(reinterpret_cast<t_int>(out_plain + n));
  w.push_back(n);
  const t_int* next = routine(w.data());
  EXPECT_EQ(next, w.data() + w.size()) << r.name;
  return std::vector<float>(out_plain, out_plain + 2 * n);
}

uint32_t bits_of(float v) {
  uint32_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// Bit for bit, except that any NaN matches any NaN: which NaN an operation on two NaNs gives
// depends on the order of its operands, which the compiler may swap in an addition.
void expect_same(const std::vector<float>& actual, const std::vector<float>& expected,
                 const std::string& what) {
  ASSERT_EQ(actual.size(), expected.size());
  int reported = 0;
  for (size_t i = 0; i < actual.size() && reported < 5; ++i) {
    const bool same = std::isnan(expected[i]) ? std::isnan(actual[i])
                                              : bits_of(actual[i]) == bits_of(expected[i]);
    if (!same) {
      ++reported;
      ADD_FAILURE() << what << ": " << (i < actual.size() / 2 ? "plain" : "hi-res") << " sample "
                    << i % (actual.size() / 2) << " is " << actual[i] << ", baseline "
                    << expected[i];
    }
  }
}

std::vector<Routine> routines() {
  static dp::binary_operators::Record operators[3];
  static const double scalars[] = {1.25, 0.0, -7e30};
  static dp::sqrt::Record root{};
  static dp::quantize::Record quanta[5];
  static const double quantum_values[] = {0.75, 0.0, -3.0, 1e-18, nan};
  static dp::wrap::Record wraps[2 * 2 * 3];

  std::vector<Routine> list;
  for (int k = 0; k < 3; ++k) {
    operators[k].scalar = scalars[k];
    const std::string s = " scalar " + std::to_string(scalars[k]);
    void* x = &operators[k];
    list.push_back({"plus signal" + s, CLONES(dp::plus::perform_signal), 2, x});
    list.push_back({"plus scalar" + s, CLONES(dp::plus::perform_scalar), 1, x});
    list.push_back({"minus signal" + s, CLONES(dp::minus::perform_signal), 2, x});
    list.push_back({"minus scalar" + s, CLONES(dp::minus::perform_scalar), 1, x});
    list.push_back({"minus scalar_left" + s, CLONES(dp::minus::perform_scalar_left), 1, x});
    list.push_back({"times signal" + s, CLONES(dp::times::perform_signal), 2, x});
    list.push_back({"times scalar" + s, CLONES(dp::times::perform_scalar), 1, x});
    list.push_back({"div signal" + s, CLONES(dp::div::perform_signal), 2, x});
    list.push_back({"div scalar" + s, CLONES(dp::div::perform_scalar), 1, x});
    list.push_back({"div scalar_left" + s, CLONES(dp::div::perform_scalar_left), 1, x});
    list.push_back({"pow signal" + s, CLONES(dp::pow::perform_signal), 2, x});
    list.push_back({"pow scalar" + s, CLONES(dp::pow::perform_scalar), 1, x});
    list.push_back({"pow scalar_left" + s, CLONES(dp::pow::perform_scalar_left), 1, x});
    list.push_back({"plus signal_plain" + s, CLONES(dp::plus::perform_signal_plain), 2, x,
                    dp::plus::perform_signal_baseline});
    list.push_back({"plus scalar_plain" + s, CLONES(dp::plus::perform_scalar_plain), 1, x,
                    dp::plus::perform_scalar_baseline});
    list.push_back({"minus signal_plain" + s, CLONES(dp::minus::perform_signal_plain), 2, x,
                    dp::minus::perform_signal_baseline});
    list.push_back({"minus scalar_plain" + s, CLONES(dp::minus::perform_scalar_plain), 1, x,
                    dp::minus::perform_scalar_baseline});
    list.push_back({"minus scalar_left_plain" + s, CLONES(dp::minus::perform_scalar_left_plain), 1,
                    x, dp::minus::perform_scalar_left_baseline});
    list.push_back({"times signal_plain" + s, CLONES(dp::times::perform_signal_plain), 2, x,
                    dp::times::perform_signal_baseline});
    list.push_back({"times scalar_plain" + s, CLONES(dp::times::perform_scalar_plain), 1, x,
                    dp::times::perform_scalar_baseline});
    list.push_back({"div signal_plain" + s, CLONES(dp::div::perform_signal_plain), 2, x,
                    dp::div::perform_signal_baseline});
    list.push_back({"div scalar_plain" + s, CLONES(dp::div::perform_scalar_plain), 1, x,
                    dp::div::perform_scalar_baseline});
    list.push_back({"div scalar_left_plain" + s, CLONES(dp::div::perform_scalar_left_plain), 1, x,
                    dp::div::perform_scalar_left_baseline});
    list.push_back({"pow signal_plain" + s, CLONES(dp::pow::perform_signal_plain), 2, x,
                    dp::pow::perform_signal_baseline});
    list.push_back({"pow scalar_plain" + s, CLONES(dp::pow::perform_scalar_plain), 1, x,
                    dp::pow::perform_scalar_baseline});
    list.push_back({"pow scalar_left_plain" + s, CLONES(dp::pow::perform_scalar_left_plain), 1, x,
                    dp::pow::perform_scalar_left_baseline});
  }
  list.push_back({"sqrt signal", CLONES(dp::sqrt::perform_signal), 1, &root});
  for (int k = 0; k < 5; ++k) {
    quanta[k].quantum = quantum_values[k];
    const std::string q = " quantum " + std::to_string(quantum_values[k]);
    list.push_back({"quantize signal" + q, CLONES(dp::quantize::perform_signal), 2, &quanta[k]});
    list.push_back({"quantize scalar" + q, CLONES(dp::quantize::perform_scalar), 1, &quanta[k]});
  }
  int k = 0;
  for (const int input : {0, 1}) {
    for (const int modulo : {0, 1}) {
      for (const int mode : {0, 1, 2}) {
        dp::wrap::Record& x = wraps[k++];
        x.input_value = -7.3;
        x.modulo = modulo ? 0.0 : 1.5;  // a modulo of 0 as the number is tested where it is used
        x.input_connected = input;
        x.modulo_connected = modulo;
        x.mode = mode;
        list.push_back({"wrap input " + std::to_string(input) + " modulo " +
                            std::to_string(modulo) + " mode " + std::to_string(mode),
                        CLONES(dp::wrap::perform_signal), 2, &x});
      }
    }
  }
  return list;
}

TEST(ArithmeticClones, EveryCloneGivesTheBaselineBits) {
  for (const Routine& r : routines()) {
    for (const int n : vector_sizes) {
      for (const Outlets outlets :
           {Outlets::separate, Outlets::on_first_pair, Outlets::on_second_pair}) {
        if (outlets == Outlets::on_second_pair && r.input_pairs < 2) continue;
        const std::string what = r.name + ", n " + std::to_string(n) +
                                 (outlets == Outlets::separate        ? ""
                                  : outlets == Outlets::on_first_pair ? ", on the first pair"
                                                                      : ", on the second pair");
        const std::vector<float> baseline = run(r, r.clones.baseline, n, outlets);
        expect_same(run(r, r.clones.dispatch, n, outlets), baseline, what + ", dispatched");
        if (dp::isa_level >= 3)
          expect_same(run(r, r.clones.v3, n, outlets), baseline, what + ", v3");
        if (dp::isa_level >= 4)
          expect_same(run(r, r.clones.v4, n, outlets), baseline, what + ", v4");
        // Sharing vectors changes nothing: every sample's inputs are read before its outputs
        // are written.
        if (outlets != Outlets::separate) {
          expect_same(baseline, run(r, r.clones.baseline, n, Outlets::separate),
                      what + ", against separate vectors");
        }
      }
    }
  }
}

// Short vectors take paths of their own: vectors of 8, 11 and 16 give every clone the first
// samples the baseline gives in a vector of 64 (the inputs begin alike).
TEST(ArithmeticClones, ShortVectorsGiveTheBitsOfLongOnes) {
  for (const Routine& r : routines()) {
    const std::vector<float> long_one = run(r, r.clones.baseline, 64, Outlets::separate);
    for (const int n : {8, 11, 16}) {
      std::vector<float> expected(long_one.begin(), long_one.begin() + n);
      expected.insert(expected.end(), long_one.begin() + 64, long_one.begin() + 64 + n);
      const std::string what = r.name + ", n " + std::to_string(n);
      expect_same(run(r, r.clones.baseline, n, Outlets::separate), expected, what);
      if (dp::isa_level >= 3)
        expect_same(run(r, r.clones.v3, n, Outlets::separate), expected, what + ", v3");
      if (dp::isa_level >= 4)
        expect_same(run(r, r.clones.v4, n, Outlets::separate), expected, what + ", v4");
    }
  }
}

// A variant that reads no hi-res vector, in every clone, gives the bits of the variant it stands
// in for fed hi-res halves of 0 (as an unconnected inlet holds): -0 and NaN plain halves among
// them.
TEST(ArithmeticClones, PlainVariantsGiveTheBitsOfHiResZeros) {
  for (const Routine& r : routines()) {
    if (!r.reads_hires) continue;
    for (const int n : vector_sizes) {
      const std::string what = r.name + ", n " + std::to_string(n);
      const std::vector<float> expected = run(r, r.reads_hires, n, Outlets::separate, true);
      expect_same(run(r, r.clones.baseline, n, Outlets::separate, true), expected, what);
      if (dp::isa_level >= 3)
        expect_same(run(r, r.clones.v3, n, Outlets::separate, true), expected, what + ", v3");
      if (dp::isa_level >= 4)
        expect_same(run(r, r.clones.v4, n, Outlets::separate, true), expected, what + ", v4");
    }
  }
}

// The truncation the v3 and v4 clones use for the whole part gives whole_part's double, bit for
// bit, where the two could part: zeros of both signs, (-1, 0), whole and half values on both
// sides of 2^52 and 2^53, the largest doubles, denormals, infinities and NaN.
TEST(ArithmeticClones, TruncationGivesTheWholePart) {
  constexpr double two_52 = 4503599627370496.0;
  const double cases[] = {0.0,
                          -0.0,
                          0.5,
                          -0.5,
                          -0.999999999,
                          1.0,
                          -1.0,
                          1.5,
                          -1.5,
                          2.5,
                          -2.5,
                          2147483647.5,
                          -2147483648.5,
                          3e9 + 0.25,
                          -3e9 - 0.25,
                          two_52 - 0.5,
                          -(two_52 - 0.5),
                          two_52,
                          two_52 + 1.0,
                          2 * two_52 + 2.0,
                          -2 * two_52,
                          1.7976931348623157e308,
                          -1.7976931348623157e308,
                          1e-310,
                          -1e-310,
                          4.9e-324,
                          inf,
                          -inf,
                          nan};
  for (const double r : cases) {
    const double expected = dp::whole_part(r);
    for (const double actual : {dp::whole_part_at<3>(r), dp::whole_part_at<4>(r)}) {
      if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(actual)) << r;
      } else {
        EXPECT_EQ(dp::bits_of(actual), dp::bits_of(expected)) << r;
      }
    }
  }
}

}  // namespace
