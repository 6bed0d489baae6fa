// The perform routines of dp.pow~, each a loop over one vector.
#include "pow.h"

#include "clones.h"

namespace dp::pow {
namespace {

template <int Level>
DP_PERFORM_BODY t_int* signal_body(t_int* w) {
  return binary_operators::perform_signal<Operation, Level>(w);
}

template <int Level>
DP_PERFORM_BODY t_int* scalar_body(t_int* w) {
  return binary_operators::perform_scalar<Operation, Level>(w);
}

template <int Level>
DP_PERFORM_BODY t_int* scalar_left_body(t_int* w) {
  return binary_operators::perform_scalar_left<Operation, Level>(w);
}

}  // namespace

DP_PERFORM_CLONES_BY_LEVEL(perform_signal, signal_body)
DP_PERFORM_CLONES_BY_LEVEL(perform_scalar, scalar_body)
DP_PERFORM_CLONES_BY_LEVEL(perform_scalar_left, scalar_left_body)

}  // namespace dp::pow
