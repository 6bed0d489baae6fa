// dp.pow~: A raised to the power B in double (the maths library's pow), sent as a hi-res
// pair.
#pragma once

#include <cmath>

#include "binary_operators.h"

namespace dp::pow {

using Record = binary_operators::Record;

// The result before the split.
struct Operation {
  // Infinities and NaNs pass on, as the split carries them.
  static double apply(double a, double b) { return std::pow(a, b); }
};

// A and B both from signals (inlets 0 and 2 connected).
t_int* perform_signal(t_int* w);
// A to the power scalar, fed with the A pair (inlet 2 has no connection).
t_int* perform_scalar(t_int* w);

// scalar to the power B, fed with the B pair (inlet 0 has no connection): the scalar stays
// the base.
t_int* perform_scalar_left(t_int* w);

}  // namespace dp::pow
