// The perform routines of dp.pow~, each a loop over one vector.
#include "pow.h"

namespace dp::pow {

DP_VECTOR_CLONES t_int* perform_signal(t_int* w) {
  return binary_operators::perform_signal<Operation>(w);
}

DP_VECTOR_CLONES t_int* perform_scalar(t_int* w) {
  return binary_operators::perform_scalar<Operation>(w);
}

DP_VECTOR_CLONES t_int* perform_scalar_left(t_int* w) {
  return binary_operators::perform_scalar_left<Operation>(w);
}

}  // namespace dp::pow
