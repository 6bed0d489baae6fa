// The perform routines of dp.times~, each a loop over one vector.
#include "times.h"

#include "clones.h"

namespace dp::times {
namespace {

DP_PERFORM_BODY t_int* signal_body(t_int* w) {
  return binary_operators::perform_signal<Operation>(w);
}

DP_PERFORM_BODY t_int* scalar_body(t_int* w) {
  return binary_operators::perform_scalar<Operation>(w);
}

}  // namespace

DP_PERFORM_CLONES(perform_signal, signal_body)
DP_PERFORM_CLONES(perform_scalar, scalar_body)

}  // namespace dp::times
