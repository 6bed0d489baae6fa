// dp.quantize~: a hi-res pair cut down to a whole multiple of a quantum, truncating toward zero,
// in double precision.
#pragma once

#include <cstdint>

#include "clones.h"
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
  // Used while inlet 2 has no signal connection. Set by the number handlers: accessed through
  // load_shared and store_shared.
  double quantum;
};

// Arguments: record, input plain vector, input hi-res vector, quantum plain vector, quantum
// hi-res vector, output plain vector, output hi-res vector, vector size.
DP_DECLARE_PERFORM_CLONES(perform_signal);
// Arguments: record, input plain vector, input hi-res vector, output plain vector, output hi-res
// vector, vector size. The input is the input pair, or the quantum pair while inlet 0 has no
// connection; either way it is cut to multiples of `quantum`.
DP_DECLARE_PERFORM_CLONES(perform_scalar);

}  // namespace dp::quantize
