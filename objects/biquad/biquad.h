// dp.biquad~: a two-pole, two-zero filter in double precision, direct form I,
//   y[n] = a0·x[n] + a1·x[n−1] + a2·x[n−2] − b1·y[n−1] − b2·y[n−2],
// whose input, output and five coefficients are hi-res pairs.
#pragma once

#include <cstdint>

#include "clones.h"
#include "host.h"

namespace dp::biquad {

// Handlers write the coefficients (read once per vector) and, for "clear", the history; the
// perform routine writes the history back after each vector.
struct Record {
  t_pxobject header;
  double y1;  // y[n−1], after the denormal flush
  double y2;
  double x1;  // x[n−1], the joined input pair
  double x2;
  // Used while the coefficient's plain inlet has no signal connection.
  double a0;
  double a1;
  double a2;
  double b1;
  double b2;
  // Per coefficient, in the order a0, a1, a2, b1, b2: nonzero when its plain inlet had a signal
  // connection at the last chain build.
  int16_t coefficient_connected[5];
  // Raised by "clear", which also zeroes the history at once; the perform routine starts its
  // next vector from rest, so a clear sent while a vector runs is not undone by that vector.
  int32_t clear_requested;
};

// (input plain, input hi-res, output plain, output hi-res, record, n): every coefficient from
// the record.
DP_DECLARE_PERFORM_CLONES(perform_fixed);
// The same six arguments, then the ten coefficient vectors (inlets 2 to 11): a coefficient whose
// plain inlet is connected is joined from its pair at every sample.
DP_DECLARE_PERFORM_CLONES(perform_signal_coefficients);

}  // namespace dp::biquad
