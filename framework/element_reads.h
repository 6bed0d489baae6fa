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
using Eight = float __attribute__((vector_size(32)));

// samples[element[k]] for k below 8, in a vector (kept in a register where the caller keeps it).
DP_PERFORM_BODY void read_eight(const float* __restrict samples, const int32_t* e, Eight* v) {
  *v = Eight{samples[e[0]], samples[e[1]], samples[e[2]], samples[e[3]],
             samples[e[4]], samples[e[5]], samples[e[6]], samples[e[7]]};
}

DP_PERFORM_BODY void read_elements(const float* __restrict samples, const int32_t* element,
                                   int32_t count, float* __restrict out) {
  int32_t i = 0;
  for (; i + 8 <= count; i += 8) {
    Eight v;
    read_eight(samples, element + i, &v);
    std::memcpy(out + i, &v, sizeof v);
  }
  for (; i < count; ++i) out[i] = samples[element[i]];
}

}  // namespace dp
