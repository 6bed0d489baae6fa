// The perform routines of dp.minus~, each a loop over one vector.
#include "minus.h"

#include "clones.h"

namespace dp::minus {

DP_BINARY_OPERATOR_ROUTINE(perform_signal)
DP_BINARY_OPERATOR_ROUTINE(perform_scalar)
DP_BINARY_OPERATOR_ROUTINE(perform_scalar_left)
DP_BINARY_OPERATOR_ROUTINE(perform_signal_plain)
DP_BINARY_OPERATOR_ROUTINE(perform_scalar_plain)
DP_BINARY_OPERATOR_ROUTINE(perform_scalar_left_plain)

}  // namespace dp::minus
