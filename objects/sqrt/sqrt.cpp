#include "sqrt.h"

#include <cmath>

#include "clones.h"
#include "hires.h"
#include "skeleton.h"

namespace dp::sqrt {
namespace {

// No flush follows the root: a negative input gives NaN on both outlets, an infinite one an
// infinite plain half and a NaN hi-res half, as the pair carries them.
DP_PERFORM_BODY t_int* signal_body(t_int* w) {
  Record* x = perform_record<Record>(w, 1);
  const float* in = perform_vector(w, 2);
  const float* in_hires = perform_vector(w, 3);
  float* out = perform_vector(w, 4);
  float* out_hires = perform_vector(w, 5);
  const int32_t n = perform_count(w, 6);
  if (x->header.z_disabled) return w + 7;

  for (int32_t i = 0; i < n; ++i) {
    split(std::sqrt(join(in[i], in_hires[i])), out, out_hires, i);
  }
  return w + 7;
}

}  // namespace

DP_PERFORM_CLONES(perform_signal, signal_body)

}  // namespace dp::sqrt
