// dp.pow~: A raised to the power B in double (the maths library's pow), sent as a hi-res
// pair.
#pragma once

#include <cmath>

#include "binary_operators.h"
#include "clones.h"

namespace dp::pow {

using Record = binary_operators::Record;

// The result before the split.
struct Operation {
  // Infinities and NaNs pass on, as the split carries them.
  static double apply(double a, double b) { return std::pow(a, b); }
  static constexpr bool calls_library = true;
};

// A and B both from signals (inlets 0 and 2 connected).
DP_DECLARE_PERFORM_CLONES(perform_signal);
// A to the power scalar, fed with the A pair (inlet 2 has no connection).
DP_DECLARE_PERFORM_CLONES(perform_scalar);

// scalar to the power B, fed with the B pair (inlet 0 has no connection): the scalar stays
// the base.
DP_DECLARE_PERFORM_CLONES(perform_scalar_left);

// The same for operands whose hi-res inlets have no connection.
DP_DECLARE_PERFORM_CLONES(perform_signal_plain);
DP_DECLARE_PERFORM_CLONES(perform_scalar_plain);
DP_DECLARE_PERFORM_CLONES(perform_scalar_left_plain);

}  // namespace dp::pow
