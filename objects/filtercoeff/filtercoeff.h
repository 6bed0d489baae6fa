// dp.filtercoeff~: designs a biquad for one of twelve filter types from a frequency, a gain and
// a Q (numbers or hi-res signal pairs) and outputs its five coefficients a0, a1, a2, b1, b2 as
// hi-res pairs on ten outlets, ready for inlets 2 to 11 of dp.biquad~.
#pragma once

#include <cstdint>

#include "clones.h"
#include "host.h"

namespace dp::filtercoeff {

// Lower bounds of the parameters set by number or taken from a signal.
inline constexpr double minimum_frequency = 0.0;
inline constexpr double minimum_gain = 0.0;
inline constexpr double minimum_q = 1e-09;

// A bound replaces a value only when the value compares below it, so a NaN passes.
inline double at_least(double value, double bound) { return value < bound ? bound : value; }

struct Record {
  t_pxobject header;
  int32_t filter_mode;      // 0 "off" to 11 "gainbstop"
  int32_t resamp_interval;  // samples that keep held coefficients after a recomputation;
                            // 0 recomputes once per vector
  int32_t countdown;        // samples to go before the next recomputation (resampling regime)
  double sample_rate;       // hertz, from the host at chain build
  double frequency;         // hertz
  double q;                 // Q, or the slope of the two shelves
  double gain;              // linear
  // Per parameter, in the order frequency, gain, q: nonzero when its plain inlet (0, 2, 4) had
  // a signal connection at the last chain build.
  int16_t parameter_connected[3];
  int32_t countdown_restart;  // raised by "resamp", which also sets countdown to 0 at once
  // The perform routine's own, for fixed parameters: the parameters of its last design and the
  // ten outlet values it gave, so that a vector designs again only when a parameter changed.
  int32_t designed;  // nonzero once a design is kept
  int32_t designed_mode;
  double designed_frequency, designed_gain, designed_q, designed_rate;
  float designed_values[10];
};

// (ten outlet vectors, record, n): the coefficients of the record's parameters on every sample.
DP_DECLARE_PERFORM_CLONES(perform_fixed);
// (six inlet vectors, ten outlet vectors, record, n): connected parameters are taken from their
// pairs, once per vector or, with a resampling interval, every interval + 1 samples.
DP_DECLARE_PERFORM_CLONES(perform_signal_parameters);

}  // namespace dp::filtercoeff
