// The coefficient design of dp.filtercoeff~: every type against the cookbook formulas written
// plainly in long double, the exact properties that follow from the fixed order of operations
// (compared bit for bit), the faults the arithmetic gives for bad parameters, and the second
// form used by recomputations inside a vector.
#include "filter_coefficients.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>

#include "harness/harness.h"

namespace {

namespace fc = dp::filter_coefficients;
using dp::test::bits;
using fc::Coefficients;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

const char* const type_names[fc::type_count] = {"off",       "lowpass",   "highpass",  "bandpass",
                                                "bandstop",  "peaknotch", "lowshelf",  "highshelf",
                                                "gainlpass", "gainhpass", "gainbpass", "gainbstop"};

struct Reference {
  long double a0, a1, a2, b1, b2;
};

// The audio-EQ cookbook, as usually printed (b = feed-forward, a = feedback, gain as a linear
// amplitude, the shelf slope S in place of Q), normalised by a0 at the end.
Reference cookbook(int type, long double f, long double gain, long double q, long double rate) {
  if (type == fc::off) return {1, 0, 0, 0, 0};
  const long double pi = std::acos(-1.0L);
  const long double w = 2 * pi * f / rate;
  const long double cs = std::cos(w);
  const long double sn = std::sin(w);
  const long double alpha = sn / (2 * q);
  const long double A = std::sqrt(gain);
  long double b0 = 0, b1 = 0, b2 = 0, a0 = 1 + alpha, a1 = -2 * cs, a2 = 1 - alpha;
  switch (type) {
    case fc::lowpass:
    case fc::gainlpass:
      b0 = (1 - cs) / 2;
      b1 = 1 - cs;
      b2 = (1 - cs) / 2;
      break;
    case fc::highpass:
    case fc::gainhpass:
      b0 = (1 + cs) / 2;
      b1 = -(1 + cs);
      b2 = (1 + cs) / 2;
      break;
    case fc::bandpass:
    case fc::gainbpass:
      b0 = alpha;
      b2 = -alpha;
      break;
    case fc::bandstop:
    case fc::gainbstop:
      b0 = 1;
      b1 = -2 * cs;
      b2 = 1;
      break;
    case fc::peaknotch:
      b0 = 1 + alpha * A;
      b1 = -2 * cs;
      b2 = 1 - alpha * A;
      a0 = 1 + alpha / A;
      a2 = 1 - alpha / A;
      break;
    case fc::lowshelf:
    case fc::highshelf: {
      const long double shelf_alpha = sn / 2 * std::sqrt((A + 1 / A) * (1 / q - 1) + 2);
      const long double root = 2 * std::sqrt(A) * shelf_alpha;
      const long double sign = type == fc::lowshelf ? 1 : -1;
      b0 = A * ((A + 1) - sign * (A - 1) * cs + root);
      b1 = sign * 2 * A * ((A - 1) - sign * (A + 1) * cs);
      b2 = A * ((A + 1) - sign * (A - 1) * cs - root);
      a0 = (A + 1) + sign * (A - 1) * cs + root;
      a1 = -sign * 2 * ((A - 1) + sign * (A + 1) * cs);
      a2 = (A + 1) + sign * (A - 1) * cs - root;
      break;
    }
    default:
      break;
  }
  if (type >= fc::gainlpass) {
    b0 *= gain;
    b1 *= gain;
    b2 *= gain;
  }
  return {b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
}

struct Design {
  double frequency, gain, q, rate;
};

// Parameter sets of ordinary use and at the edges: a low corner at a high rate, a corner near
// the top of the band, one above half the sample rate (not limited: sin and cos see the larger
// w), a cut and a boost. The shelf radicand stays positive in all of them.
const Design designs[] = {
    {1000, 2, 0.7071, 44100}, {20, 0.5, 4, 48000},    {15000, 4, 1, 96000},
    {30000, 1.5, 2, 44100},   {440, 0.1, 0.3, 44100}, {5, 9, 0.5, 192000},
};

double scale_of(const Reference& r) {
  return static_cast<double>(std::max(
      {1.0L, std::fabs(r.a0), std::fabs(r.a1), std::fabs(r.a2), std::fabs(r.b1), std::fabs(r.b2)}));
}

TEST(FilterCoefficients, EveryTypeMatchesTheCookbookInLongDouble) {
  const fc::SignalParameters forms[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  double worst_ulps = 0;
  for (int type = 0; type < fc::type_count; ++type) {
    for (const Design& d : designs) {
      const Reference r = cookbook(type, d.frequency, d.gain, d.q, d.rate);
      const double scale = scale_of(r);
      for (const fc::SignalParameters& form : forms) {
        const Coefficients c = fc::compute(type, d.frequency, d.gain, d.q, d.rate, form);
        const double got[5] = {c.a0, c.a1, c.a2, c.b1, c.b2};
        const long double want[5] = {r.a0, r.a1, r.a2, r.b1, r.b2};
        for (int j = 0; j < 5; ++j) {
          const double ulps =
              static_cast<double>(std::fabs(got[j] - want[j])) / (scale * DBL_EPSILON);
          worst_ulps = std::max(worst_ulps, ulps);
          // A dozen double operations on a double sin and cos (each within an ulp), with
          // cancellation in sums such as 1 − cos w: the error is a few ulps of the largest
          // coefficient, never of a small one. 16 leaves room for the libm in use.
          EXPECT_LE(ulps, 16.0) << type_names[type] << " coefficient " << j << " at " << d.frequency
                                << " Hz, gain " << d.gain << ", q " << d.q << ", rate " << d.rate
                                << ", second form q " << form.q << " gain " << form.gain;
        }
      }
    }
  }
  std::printf(
      "worst difference from the long double cookbook: %.2f ulps of the largest "
      "coefficient\n",
      worst_ulps);
}

// The design's order and grouping, transcribed term by term in double: reciprocals taken once
// and multiplied, never divided. The long double comparison above cannot see a change of
// grouping (it moves only the last bits); this one compares bits.
Coefficients transcribed(int type, double F, double G, double Q, double rate, bool q_signal,
                         bool gain_signal) {
  const double k = 6.283185307179586 / rate;
  const double w = k * F;
  const double s = std::sin(w);
  const double c = std::cos(w);
  const double A = std::sqrt(G);
  const double alpha = q_signal ? s / (Q + Q) : (s * 0.5) * (1 / Q);
  const double R = (q_signal || gain_signal) ? std::sqrt((1 + A * A) / Q - (A - 1) * (A - 1))
                                             : std::sqrt((1 + A * A) * (1 / Q) - (A - 1) * (A - 1));
  const double Rs = R * s;
  const double rD = 1 / (alpha + 1);
  const double g = 1 / (alpha * (1 / G) + 1 / G);
  switch (type) {
    case fc::lowpass:
      return {(0.5 * (1 - c)) * rD, (1 - c) * rD, (0.5 * (1 - c)) * rD, (c * -2) * rD,
              (1 - alpha) * rD};
    case fc::highpass:
      return {(0.5 * (c + 1)) * rD, -((c + 1) * rD), (0.5 * (c + 1)) * rD, (c * -2) * rD,
              (1 - alpha) * rD};
    case fc::bandpass:
      return {alpha * rD, 0, -(alpha * rD), (c * -2) * rD, (1 - alpha) * rD};
    case fc::bandstop:
      return {rD, (c * -2) * rD, rD, (c * -2) * rD, (1 - alpha) * rD};
    case fc::gainbpass:
      return {(alpha * G) * rD, 0, -((alpha * G) * rD), (c * -2) * rD, (1 - alpha) * rD};
    case fc::gainlpass:
      return {(0.5 * (1 - c)) * g, (1 - c) * g, (0.5 * (1 - c)) * g, (c * -2) * rD,
              (1 - alpha) * rD};
    case fc::gainhpass:
      return {(0.5 * (c + 1)) * g, -((c + 1) * g), (0.5 * (c + 1)) * g, (c * -2) * rD,
              (1 - alpha) * rD};
    case fc::gainbstop:
      return {g, (c * -2) * g, g, (c * -2) * rD, (1 - alpha) * rD};
    case fc::peaknotch: {
      const double rDp = 1 / (alpha * (1 / A) + 1);
      return {(alpha * A + 1) * rDp, (c * -2) * rDp, (1 - alpha * A) * rDp, (c * -2) * rDp,
              (1 - alpha * (1 / A)) * rDp};
    }
    case fc::lowshelf: {
      const double rDs = 1 / (((A + 1) + (A - 1) * c) + Rs);
      return {((((A + 1) - (A - 1) * c) + Rs) * A) * rDs, (((A - 1) - (A + 1) * c) * (A + A)) * rDs,
              (A * (((A + 1) - (A - 1) * c) - Rs)) * rDs, (((A - 1) + (A + 1) * c) * -2) * rDs,
              (((A - 1) * c + (A + 1)) - Rs) * rDs};
    }
    case fc::highshelf: {
      const double rDs = 1 / (((A + 1) - (A - 1) * c) + Rs);
      return {((Rs + ((A - 1) * c + (A + 1))) * A) * rDs,
              (((A + 1) * c + (A - 1)) * (A * -2)) * rDs,
              (A * (((A - 1) * c + (A + 1)) - Rs)) * rDs,
              (((A - 1) - (A + 1) * c) + ((A - 1) - (A + 1) * c)) * rDs,
              (((A + 1) - (A - 1) * c) - Rs) * rDs};
    }
    default:
      return {1, 0, 0, 0, 0};
  }
}

TEST(FilterCoefficients, WrittenOrderBitForBit) {
  for (int type = 0; type < fc::type_count; ++type) {
    for (const Design& d : designs) {
      for (int form = 0; form < 4; ++form) {
        const bool q_signal = form & 1, gain_signal = form & 2;
        const Coefficients got =
            fc::compute(type, d.frequency, d.gain, d.q, d.rate, {q_signal, gain_signal});
        const Coefficients want =
            transcribed(type, d.frequency, d.gain, d.q, d.rate, q_signal, gain_signal);
        const double g[5] = {got.a0, got.a1, got.a2, got.b1, got.b2};
        const double e[5] = {want.a0, want.a1, want.a2, want.b1, want.b2};
        for (int j = 0; j < 5; ++j) {
          EXPECT_EQ(bits(g[j]), bits(e[j])) << type_names[type] << " coefficient " << j << " at "
                                            << d.frequency << " Hz, form " << form;
        }
      }
    }
  }
}

TEST(FilterCoefficients, OffIsThePlainWireWhateverTheInputs) {
  const double inputs[][4] = {
      {1000, 1, 1, 44100}, {nan, nan, nan, nan}, {-1, -1, 0, 0}, {inf, inf, inf, inf}};
  for (const auto& in : inputs) {
    for (bool second : {false, true}) {
      const Coefficients c = fc::compute(fc::off, in[0], in[1], in[2], in[3], {second, second});
      EXPECT_EQ(bits(c.a0), bits(1.0));
      EXPECT_EQ(bits(c.a1), bits(0.0));
      EXPECT_EQ(bits(c.a2), bits(0.0));
      EXPECT_EQ(bits(c.b1), bits(0.0));
      EXPECT_EQ(bits(c.b2), bits(0.0));
    }
  }
}

// Identities of the written order of operations: exact, so compared bit for bit.
TEST(FilterCoefficients, ExactIdentitiesOfTheFormulas) {
  for (const Design& d : designs) {
    const auto at = [&](int type, double gain) {
      return fc::compute(type, d.frequency, gain, d.q, d.rate);
    };
    // The four gain types at gain 1 are their plain types, bit for bit.
    const int pairs[][2] = {{fc::gainlpass, fc::lowpass},
                            {fc::gainhpass, fc::highpass},
                            {fc::gainbpass, fc::bandpass},
                            {fc::gainbstop, fc::bandstop}};
    for (const auto& [gain_type, plain_type] : pairs) {
      const Coefficients g = at(gain_type, 1.0), p = at(plain_type, 1.0);
      EXPECT_EQ(bits(g.a0), bits(p.a0)) << type_names[gain_type];
      EXPECT_EQ(bits(g.a1), bits(p.a1)) << type_names[gain_type];
      EXPECT_EQ(bits(g.a2), bits(p.a2)) << type_names[gain_type];
      EXPECT_EQ(bits(g.b1), bits(p.b1)) << type_names[gain_type];
      EXPECT_EQ(bits(g.b2), bits(p.b2)) << type_names[gain_type];
    }
    for (int type : {fc::lowpass, fc::highpass, fc::gainlpass, fc::gainhpass}) {
      const Coefficients c = at(type, d.gain);
      EXPECT_EQ(bits(c.a2), bits(c.a0)) << type_names[type];
    }
    {
      const Coefficients c = at(fc::bandstop, d.gain);
      const double alpha = (std::sin((6.283185307179586 / d.rate) * d.frequency) * 0.5) * (1 / d.q);
      EXPECT_EQ(bits(c.a0), bits(1.0 / (alpha + 1.0)));
      EXPECT_EQ(bits(c.a2), bits(c.a0));
      EXPECT_EQ(bits(c.a1), bits(c.b1));
    }
    for (int type : {fc::bandpass, fc::gainbpass}) {
      const Coefficients c = at(type, d.gain);
      EXPECT_EQ(bits(c.a1), bits(0.0)) << type_names[type];
      EXPECT_EQ(bits(c.a2), bits(-c.a0)) << type_names[type];
    }
    {
      const Coefficients c = at(fc::peaknotch, 1.0);
      EXPECT_EQ(bits(c.a1), bits(c.b1));
      EXPECT_EQ(bits(c.a2), bits(c.b2));
      // (alpha + 1) times its rounded reciprocal: within one unit in the last place of 1.
      EXPECT_LE(std::fabs(c.a0 - 1.0), DBL_EPSILON);
    }
  }
}

TEST(FilterCoefficients, FrequencyZero) {
  struct Case {
    int type;
    double gain;
    double a0, a1, a2, b1, b2;
  };
  const Case exact[] = {
      {fc::lowpass, 1, 0, 0, 0, -2, 1},       {fc::highpass, 1, 1, -2, 1, -2, 1},
      {fc::bandstop, 1, 1, -2, 1, -2, 1},     {fc::peaknotch, 3, 1, -2, 1, -2, 1},
      {fc::peaknotch, 0.25, 1, -2, 1, -2, 1},
  };
  for (const Case& e : exact) {
    const Coefficients c = fc::compute(e.type, 0.0, e.gain, 0.7, 44100);
    EXPECT_EQ(bits(c.a0), bits(e.a0)) << type_names[e.type];
    EXPECT_EQ(bits(c.a1), bits(e.a1)) << type_names[e.type];
    EXPECT_EQ(bits(c.a2), bits(e.a2)) << type_names[e.type];
    EXPECT_EQ(bits(c.b1), bits(e.b1)) << type_names[e.type];
    EXPECT_EQ(bits(c.b2), bits(e.b2)) << type_names[e.type];
  }
  for (double gain : {0.5, 2.0, 4.0, 10.0}) {
    // (A + 1) and (A − 1) are rounded before they are combined: a few ulps.
    const double tolerance = 4 * DBL_EPSILON * (1 + gain);
    const Coefficients low = fc::compute(fc::lowshelf, 0.0, gain, 1.0, 44100);
    EXPECT_NEAR(low.a0, 1, tolerance);
    EXPECT_NEAR(low.a1, -2, tolerance);
    EXPECT_NEAR(low.a2, 1, tolerance);
    EXPECT_NEAR(low.b1, -2, tolerance);
    EXPECT_NEAR(low.b2, 1, tolerance);
    const Coefficients high = fc::compute(fc::highshelf, 0.0, gain, 1.0, 44100);
    EXPECT_NEAR(high.a0, gain, tolerance);
    EXPECT_NEAR(high.a1, -2 * gain, tolerance);
    EXPECT_NEAR(high.a2, gain, tolerance);
    EXPECT_EQ(bits(high.b1), bits(-2.0)) << gain;
    EXPECT_EQ(bits(high.b2), bits(1.0)) << gain;
  }
}

TEST(FilterCoefficients, BadParametersGiveWhatTheArithmeticGives) {
  // A shelf slope too steep for the gain: a negative radicand, all five NaN.
  for (int type : {fc::lowshelf, fc::highshelf}) {
    const Coefficients c = fc::compute(type, 1000, 4.0, 10.0, 44100);
    for (double v : {c.a0, c.a1, c.a2, c.b1, c.b2}) EXPECT_TRUE(std::isnan(v)) << type_names[type];
  }
  // Q of 0: alpha (or the shelf root) is infinite and 1/D zero, so b2 is NaN in every type.
  for (int type = 1; type < fc::type_count; ++type) {
    EXPECT_TRUE(std::isnan(fc::compute(type, 1000, 2.0, 0.0, 44100).b2)) << type_names[type];
  }
  // Gain 0 in the peak: zero feed-forward and b1, NaN b2.
  {
    const Coefficients c = fc::compute(fc::peaknotch, 1000, 0.0, 1.0, 44100);
    EXPECT_EQ(c.a0, 0.0);
    EXPECT_EQ(c.a1, 0.0);
    EXPECT_EQ(c.a2, 0.0);
    EXPECT_EQ(c.b1, 0.0);
    EXPECT_TRUE(std::isnan(c.b2));
  }
  // Gain 0 in the gain types with the scale g: g is 0, the feed-forward side is zeros and the
  // feedback that of the plain type.
  for (int type : {fc::gainlpass, fc::gainhpass, fc::gainbstop}) {
    const Coefficients c = fc::compute(type, 1000, 0.0, 1.0, 44100);
    const Coefficients plain = fc::compute(fc::lowpass, 1000, 1.0, 1.0, 44100);
    EXPECT_EQ(c.a0, 0.0) << type_names[type];
    EXPECT_EQ(c.a1, 0.0) << type_names[type];
    EXPECT_EQ(c.a2, 0.0) << type_names[type];
    EXPECT_EQ(bits(c.b1), bits(plain.b1)) << type_names[type];
    EXPECT_EQ(bits(c.b2), bits(plain.b2)) << type_names[type];
  }
}

// The second form divides where the first multiplies by a reciprocal. Over a sweep of Q the two
// must differ in some last bits (else the second form is not in use) and never by more.
TEST(FilterCoefficients, SecondFormDiffersOnlyInTheLastBits) {
  for (int type : {fc::lowpass, fc::bandpass, fc::peaknotch, fc::lowshelf, fc::highshelf}) {
    int differing = 0;
    for (double q = 0.3; q < 3.0; q += 0.0137) {
      const Coefficients first = fc::compute(type, 1234.5, 1.7, q, 44100);
      const Coefficients second = fc::compute(type, 1234.5, 1.7, q, 44100, {true, true});
      const double a[5] = {first.a0, first.a1, first.a2, first.b1, first.b2};
      const double b[5] = {second.a0, second.a1, second.a2, second.b1, second.b2};
      for (int j = 0; j < 5; ++j) {
        if (bits(a[j]) != bits(b[j])) ++differing;
        // A one-ulp difference in alpha or the shelf root, carried through a few products.
        EXPECT_LE(std::fabs(a[j] - b[j]), 4 * DBL_EPSILON * std::max(1.0, std::fabs(a[j])))
            << type_names[type] << " q " << q << " coefficient " << j;
      }
    }
    EXPECT_GT(differing, 0) << type_names[type];
  }
  // A gain signal alone changes only the shelves.
  const Coefficients first = fc::compute(fc::peaknotch, 1234.5, 1.7, 0.77, 44100);
  const Coefficients gain_only =
      fc::compute(fc::peaknotch, 1234.5, 1.7, 0.77, 44100, {false, true});
  EXPECT_EQ(bits(first.a0), bits(gain_only.a0));
  EXPECT_EQ(bits(first.b2), bits(gain_only.b2));
}

TEST(FilterCoefficients, TypesOutsideTheTableAreThePlainWire) {
  for (int type : {-1, 12, 1000}) {
    const Coefficients c = fc::compute(type, 1000, 2.0, 1.0, 44100);
    EXPECT_EQ(bits(c.a0), bits(1.0));
    EXPECT_EQ(bits(c.b2), bits(0.0));
  }
}

}  // namespace
