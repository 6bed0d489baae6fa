// dp.times~: A * B in double, sent as a hi-res pair.
#pragma once

#include "binary_operators.h"
#include "clones.h"

namespace dp::times {

using Record = binary_operators::Record;

// The result before the split.
struct Operation {
  // Infinities, NaNs, magnitudes of 2^1023 or more and nonzero ones below 2^-1021 become 0
  // before the split.
  static double apply(double a, double b) { return flush_denormal(a * b); }
#if DP_HAVE_LANES
  DP_LANES static __m512d apply(__m512d a, __m512d b) {
    return lanes::flush_denormal(_mm512_mul_pd(a, b));
  }
#endif
};

// A and B both from signals (inlets 0 and 2 connected).
DP_DECLARE_PERFORM_CLONES(perform_signal);
// X * scalar. Fed with the A pair, or with the B pair when inlet 0 has no connection:
// the product is the same either way round.
DP_DECLARE_PERFORM_CLONES(perform_scalar);

// The same for operands whose hi-res inlets have no connection.
DP_DECLARE_PERFORM_CLONES(perform_signal_plain);
DP_DECLARE_PERFORM_CLONES(perform_scalar_plain);

}  // namespace dp::times
