// dp.plus~: A + B in double, sent as a hi-res pair.
#pragma once

#include "binary_operators.h"
#include "clones.h"

namespace dp::plus {

using Record = binary_operators::Record;

// The result before the split.
struct Operation {
  static double apply(double a, double b) { return a + b; }
#if DP_HAVE_LANES
  DP_LANES static __m512d apply(__m512d a, __m512d b) { return _mm512_add_pd(a, b); }
#endif
};

// A and B both from signals (inlets 0 and 2 connected).
DP_DECLARE_PERFORM_CLONES(perform_signal);
// X + scalar. Fed with the A pair, or with the B pair when inlet 0 has no connection:
// the sum is the same either way round.
DP_DECLARE_PERFORM_CLONES(perform_scalar);

// The same for operands whose hi-res inlets have no connection.
DP_DECLARE_PERFORM_CLONES(perform_signal_plain);
DP_DECLARE_PERFORM_CLONES(perform_scalar_plain);

}  // namespace dp::plus
