// The perform routines of dp.div~, each a loop over one vector.
#include "div.h"

namespace dp::div {

DP_VECTOR_CLONES t_int* perform_signal(t_int* w) {
  return binary_operators::perform_signal<Operation>(w);
}

DP_VECTOR_CLONES t_int* perform_scalar(t_int* w) {
  return binary_operators::perform_scalar<Operation>(w);
}

DP_VECTOR_CLONES t_int* perform_scalar_left(t_int* w) {
  return binary_operators::perform_scalar_left<Operation>(w);
}

}  // namespace dp::div
