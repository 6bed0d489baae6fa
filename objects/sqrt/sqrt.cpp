#include "sqrt.h"

#include <cmath>

#include "hires.h"
#include "skeleton.h"

namespace dp::sqrt {

// No flush follows the root: a negative input gives NaN on both outlets, an infinite one an
// infinite plain half and a NaN hi-res half, as the pair carries them.
DP_VECTOR_CLONES t_int* perform_signal(t_int* w) {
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

}  // namespace dp::sqrt
