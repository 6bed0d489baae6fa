// The perform routines of dp.pow~, each a loop over one vector.
#include "pow.h"

#include "clones.h"

namespace dp::pow {

DP_BINARY_OPERATOR_ROUTINE(perform_signal)
DP_BINARY_OPERATOR_ROUTINE(perform_scalar)
DP_BINARY_OPERATOR_ROUTINE(perform_scalar_left)
DP_BINARY_OPERATOR_ROUTINE(perform_signal_plain)
DP_BINARY_OPERATOR_ROUTINE(perform_scalar_plain)
DP_BINARY_OPERATOR_ROUTINE(perform_scalar_left_plain)

}  // namespace dp::pow
