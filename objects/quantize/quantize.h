// dp.quantize~: a hi-res pair cut down to a whole multiple of a quantum, truncating toward zero,
// in double precision.
#pragma once

#include <cstdint>

#include "host.h"

namespace dp::quantize {

// A quantum whose magnitude is at most this makes the sample pass through. Kept to the digit:
// it is neither 2^-53 (1.1102230246251565e-16) nor a tenth of it, and patches rely on where
// the pass-through begins.
inline constexpr double kThreshold = 1.102230246252e-17;
// A quotient at or above 2^31 makes the sample pass through.
inline constexpr double kRangeBound = 2147483648.0;
// A quotient at or below -2^31 - 1 does too: its truncation does not fit a 32-bit integer
// either, and passing it through keeps both sides alike.
inline constexpr double kLowerRangeBound = -2147483649.0;

struct Record {
  t_pxobject header;
  double quantum;  // used while inlet 2 has no signal connection
};

// Arguments: record, input plain vector, input hi-res vector, quantum plain vector, quantum
// hi-res vector, output plain vector, output hi-res vector, vector size.
t_int* perform_signal(t_int* w);
// Arguments: record, input plain vector, input hi-res vector, output plain vector, output hi-res
// vector, vector size. The input is the input pair, or the quantum pair while inlet 0 has no
// connection; either way it is cut to multiples of `quantum`.
t_int* perform_scalar(t_int* w);

}  // namespace dp::quantize
