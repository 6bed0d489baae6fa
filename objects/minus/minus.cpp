// The perform routines of dp.minus~, each a loop over one vector.
#include "minus.h"

namespace dp::minus {

DP_VECTOR_CLONES t_int* perform_signal(t_int* w) {
  return binary_operators::perform_signal<Operation>(w);
}

DP_VECTOR_CLONES t_int* perform_scalar(t_int* w) {
  return binary_operators::perform_scalar<Operation>(w);
}

DP_VECTOR_CLONES t_int* perform_scalar_left(t_int* w) {
  return binary_operators::perform_scalar_left<Operation>(w);
}

}  // namespace dp::minus
