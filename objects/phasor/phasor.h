// dp.phasor~: a 0-to-1 phase ramp at a frequency in hertz, accumulated in double and sent as a
// hi-res pair.
#pragma once

#include <cstdint>

#include "clones.h"
#include "host.h"

namespace dp::phasor {

// One cycle of the accumulator: the phase is held in units of 2^-24 cycle, so that the
// conversions to and from cycles are exact multiplications by powers of two.
inline constexpr double kCycle = 16777216.0;
inline constexpr double kCycleReciprocal = 5.9604644775390625e-08;  // 2^-24

struct Record {
  t_pxobject header;
  double phase;              // in 2^-24 cycles; 0 to kCycle in normal running; the perform
                             // routine's own
  double phase_step_per_hz;  // kCycle / sample rate: the advance per sample at 1 Hz
  double frequency;          // in hertz, used while inlet 0 has no signal
  // A phase (in 2^-24 cycles) a phase message asked for, as encode_phase_request gives it, or 0
  // for none: the perform routine swaps it for 0 at the start of a vector, so a phase set while
  // a vector runs is taken by the next one, and never twice.
  uint64_t phase_request;
};

// The bits of the phase inverted, so that 0 (all ones, a NaN that is never asked for: every NaN
// is asked for as the default quiet NaN) means no request.
inline uint64_t encode_phase_request(double phase) {
  if (phase != phase) phase = __builtin_nan("");
  uint64_t bits;
  __builtin_memcpy(&bits, &phase, sizeof bits);
  return ~bits;
}

inline double decode_phase_request(uint64_t request) {
  const uint64_t bits = ~request;
  double phase;
  __builtin_memcpy(&phase, &bits, sizeof phase);
  return phase;
}

// The advance per sample at 1 Hz for a descriptor's (float32) sample rate.
inline double step_per_hz(float sample_rate) { return kCycle / static_cast<double>(sample_rate); }

// Arguments: record, frequency plain vector, frequency hi-res vector, output plain vector,
// output hi-res vector, vector size.
DP_DECLARE_PERFORM_CLONES(perform_signal);
// Arguments: record, output plain vector, output hi-res vector, vector size.
DP_DECLARE_PERFORM_CLONES(perform_scalar);

}  // namespace dp::phasor
