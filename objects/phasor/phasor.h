// dp.phasor~: a 0-to-1 phase ramp at a frequency in hertz, accumulated in double and sent as a
// hi-res pair.
#pragma once

#include <cstdint>

#include "host.h"

namespace dp::phasor {

// One cycle of the accumulator: the phase is held in units of 2^-24 cycle, so that the
// conversions to and from cycles are exact multiplications by powers of two.
inline constexpr double kCycle = 16777216.0;
inline constexpr double kCycleReciprocal = 5.9604644775390625e-08;  // 2^-24

struct Record {
  t_pxobject header;
  double phase;              // in 2^-24 cycles; 0 to kCycle in normal running
  double phase_step_per_hz;  // kCycle / sample rate: the advance per sample at 1 Hz
  double frequency;          // in hertz, used while inlet 0 has no signal
};

// The advance per sample at 1 Hz for a descriptor's (float32) sample rate.
inline double step_per_hz(float sample_rate) { return kCycle / static_cast<double>(sample_rate); }

// Arguments: record, frequency plain vector, frequency hi-res vector, output plain vector,
// output hi-res vector, vector size.
t_int* perform_signal(t_int* w);
// Arguments: record, output plain vector, output hi-res vector, vector size.
t_int* perform_scalar(t_int* w);

}  // namespace dp::phasor
