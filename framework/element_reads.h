// Reads of buffer samples at elements found beforehand (a gather), for the perform routines of
// the buffer readers. Nothing here allocates, locks or calls anything.
#pragma once

#include <cstdint>
#include <cstring>

#include "clones.h"

namespace dp {

// out[i] = samples[element[i]] for i below count. Eight loads go into one vector that is
// stored at once: on the AMD EPYC (x86-64-v4) these loops were measured on, that was faster
// than the gather instruction (8 or 16 wide), than scalar stores, and than the 16-wide form
// the compiler builds in the v4 clone by itself (about 0.27 against 0.4 to 0.8 ns a sample).
// The buffer's samples never share memory with a signal vector; element may not alias out.
DP_PERFORM_BODY void read_elements(const float* __restrict samples, const int32_t* element,
                                   int32_t count, float* __restrict out) {
  using Eight = float __attribute__((vector_size(32)));
  int32_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const int32_t* e = element + i;
    const Eight v = {samples[e[0]], samples[e[1]], samples[e[2]], samples[e[3]],
                     samples[e[4]], samples[e[5]], samples[e[6]], samples[e[7]]};
    std::memcpy(out + i, &v, sizeof v);
  }
  for (; i < count; ++i) out[i] = samples[element[i]];
}

}  // namespace dp
