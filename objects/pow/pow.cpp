// The perform routines of dp.pow~, each a loop over one vector.
#include "pow.h"

#include "clones.h"

namespace dp::pow {
namespace {

DP_PERFORM_BODY t_int* signal_body(t_int* w) {
  return binary_operators::perform_signal<Operation>(w);
}

DP_PERFORM_BODY t_int* scalar_body(t_int* w) {
  return binary_operators::perform_scalar<Operation>(w);
}

DP_PERFORM_BODY t_int* scalar_left_body(t_int* w) {
  return binary_operators::perform_scalar_left<Operation>(w);
}

}  // namespace

DP_PERFORM_CLONES(perform_signal, signal_body)
DP_PERFORM_CLONES(perform_scalar, scalar_body)
DP_PERFORM_CLONES(perform_scalar_left, scalar_left_body)

}  // namespace dp::pow
