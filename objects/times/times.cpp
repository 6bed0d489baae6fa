// The perform routines of dp.times~, each a loop over one vector.
#include "times.h"

#include "clones.h"

namespace dp::times {
namespace {

template <int Level>
DP_PERFORM_BODY t_int* signal_body(t_int* w) {
  return binary_operators::perform_signal<Operation, Level>(w);
}

template <int Level>
DP_PERFORM_BODY t_int* scalar_body(t_int* w) {
  return binary_operators::perform_scalar<Operation, Level>(w);
}

}  // namespace

DP_PERFORM_CLONES_BY_LEVEL(perform_signal, signal_body)
DP_PERFORM_CLONES_BY_LEVEL(perform_scalar, scalar_body)

}  // namespace dp::times
