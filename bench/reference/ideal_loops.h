// The ideal loop of each kind of work the objects do, as plain as it can be written and compiled
// as the objects are (same flags, same per-level clones), so that each benchmark can print how
// far a perform routine is from what its kind of work costs on this processor. None of them
// checks a disabled flag or any special case; each is what an object's loop would be with
// nothing but the arithmetic.
//
// Argument lists match the objects' perform routines (w[0] unused), so one benchmark can fill
// them the same way:
//   pair_add, pair_multiply: record (unused), A plain, A hi-res, B plain, B hi-res,
//     out plain, out hi-res, n
//   pair_add_scalar, pair_multiply_scalar: const double* operand, X plain, X hi-res,
//     out plain, out hi-res, n
//   serial_sum: SerialSum*, out plain, out hi-res, n
//   table_read: const Table*, index plain, index hi-res, out plain, out hi-res, n
//   biquad_chain: BiquadChain*, in plain, in hi-res, out plain, out hi-res, n
//   smoothing_chain: SmoothingChain*, in plain, in hi-res, out plain, out hi-res, n
//   table_cubic, table_linear: const FloatTable*, position plain, position hi-res, out, n
#pragma once

#include <cstdint>

#include "clones.h"
#include "host.h"

namespace dp::reference {

// A running sum, value += increment at every sample, sent as a pair after each step: the work of
// a ramp or phase accumulator (the sum is serial; its split is not).
struct SerialSum {
  double value;
  double increment;
};

// Frames of doubles read at the whole part of an index pair, clamped into [0, frames - 1].
struct Table {
  const double* samples;
  int64_t frames;
};

// A two-pole, two-zero recursion in double with fixed coefficients, its output flushed as
// dp.biquad~ flushes it: the chain is a multiply and two subtractions a sample.
struct BiquadChain {
  double a0, a1, a2, b1, b2;
  double x1, x2, y1, y2;
};

// A value moving toward each input by a fixed part of the distance a sample: a subtraction, a
// multiply and an add on the chain, as a smoother that restarts its ramp on every new input.
struct SmoothingChain {
  double value;
  double part;
};

// One channel of float32 samples, read with interpolation: at a time in ms (table_cubic, four
// points) or at a phase from 0 to 1 over the whole table (table_linear, two points).
struct FloatTable {
  const float* samples;
  int32_t frames;
  double samples_per_ms;
};

// A pair plus a pair: four conversions in, two joins, the add, three conversions and a
// subtraction out.
DP_DECLARE_PERFORM_CLONES(pair_add);
DP_DECLARE_PERFORM_CLONES(pair_add_scalar);
// The same with a product in place of the sum.
DP_DECLARE_PERFORM_CLONES(pair_multiply);
DP_DECLARE_PERFORM_CLONES(pair_multiply_scalar);
DP_DECLARE_PERFORM_CLONES(serial_sum);
DP_DECLARE_PERFORM_CLONES(table_read);
DP_DECLARE_PERFORM_CLONES(biquad_chain);
DP_DECLARE_PERFORM_CLONES(smoothing_chain);
DP_DECLARE_PERFORM_CLONES(table_cubic);
DP_DECLARE_PERFORM_CLONES(table_linear);

}  // namespace dp::reference
