// The perform routines of dp.div~, each a loop over one vector.
#include "div.h"

#include "clones.h"

namespace dp::div {

DP_BINARY_OPERATOR_ROUTINE(perform_signal)
DP_BINARY_OPERATOR_ROUTINE(perform_scalar)
DP_BINARY_OPERATOR_ROUTINE(perform_scalar_left)
DP_BINARY_OPERATOR_ROUTINE(perform_signal_plain)
DP_BINARY_OPERATOR_ROUTINE(perform_scalar_plain)
DP_BINARY_OPERATOR_ROUTINE(perform_scalar_left_plain)

}  // namespace dp::div
