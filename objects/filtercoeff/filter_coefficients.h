// Biquad coefficient design: the audio-EQ cookbook biquads, divided through by the leading
// denominator term, for the twelve filter types of dp.filtercoeff~.
//
// The result feeds dp.biquad~, which computes y = a0·x + a1·x1 + a2·x2 − b1·y1 − b2·y2, so the
// feedback coefficients keep the cookbook's signs. Gain is a linear amplitude factor, never
// decibels. Every formula is evaluated in double, one rounding per operation, in a fixed order
// and grouping: the coefficients are reproducible bit for bit wherever sin and cos agree.
#pragma once

#include <cstdint>

namespace dp::filter_coefficients {

// The number a filter type is stored as.
enum Type : int32_t {
  off = 0,
  lowpass = 1,
  highpass = 2,
  bandpass = 3,
  bandstop = 4,
  peaknotch = 5,
  lowshelf = 6,
  highshelf = 7,
  gainlpass = 8,
  gainhpass = 9,
  gainbpass = 10,
  gainbstop = 11,
};
inline constexpr int32_t type_count = 12;

struct Coefficients {
  double a0, a1, a2, b1, b2;
};

// Which parameters a recomputation inside a vector took from a signal. Such a recomputation
// uses the second form of the formulas: alpha = s / (q + q), and for the shelves the root
// with q dividing. Each agrees with the first form to within the last bit.
struct SignalParameters {
  bool q = false;
  bool gain = false;
};

// The five coefficients of a filter type for a frequency in hertz, a linear gain, a Q (the
// slope for the two shelves) and a sample rate in hertz. Nothing is validated: a Q of 0, a
// negative shelf radicand or a NaN input give whatever the arithmetic gives. "off" and any
// number outside 0 to 11 give the plain wire (1, 0, 0, 0, 0).
Coefficients compute(int32_t type, double frequency, double gain, double q, double sample_rate,
                     SignalParameters from_signal = {});

}  // namespace dp::filter_coefficients
