// The perform routines of dp.times~, each a loop over one vector.
#include "times.h"

#include "clones.h"

namespace dp::times {

DP_BINARY_OPERATOR_ROUTINE(perform_signal)
DP_BINARY_OPERATOR_ROUTINE(perform_scalar)
DP_BINARY_OPERATOR_ROUTINE(perform_signal_plain)
DP_BINARY_OPERATOR_ROUTINE(perform_scalar_plain)

}  // namespace dp::times
