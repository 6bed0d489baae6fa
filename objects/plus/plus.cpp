// The perform routines of dp.plus~, each a loop over one vector.
#include "plus.h"

#include "clones.h"

namespace dp::plus {

DP_BINARY_OPERATOR_ROUTINE(perform_signal)
DP_BINARY_OPERATOR_ROUTINE(perform_scalar)
DP_BINARY_OPERATOR_ROUTINE(perform_signal_plain)
DP_BINARY_OPERATOR_ROUTINE(perform_scalar_plain)

}  // namespace dp::plus
