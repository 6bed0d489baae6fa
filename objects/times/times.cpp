// The perform routines of dp.times~, each a loop over one vector.
#include "times.h"

namespace dp::times {

DP_VECTOR_CLONES t_int* perform_signal(t_int* w) {
  return binary_operators::perform_signal<Operation>(w);
}

DP_VECTOR_CLONES t_int* perform_scalar(t_int* w) {
  return binary_operators::perform_scalar<Operation>(w);
}

}  // namespace dp::times
