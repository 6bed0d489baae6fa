// Small helpers that keep each object's class file short and alike.
#pragma once

#include <cstdint>
#include <cstdio>

#include "host.h"

namespace dp {

// Argument k (from 1) of a perform routine's list, read back as what the dsp method put there.
inline float* perform_vector(const t_int* w, int k) { return reinterpret_cast<float*>(w[k]); }
inline int32_t perform_count(const t_int* w, int k) { return static_cast<int32_t>(w[k]); }
template <typename Record>
inline Record* perform_record(const t_int* w, int k) {
  return reinterpret_cast<Record*>(w[k]);
}

// The vector of descriptor k of a dsp call (signal inlets first, then signal outlets).
inline float* vector_of(t_signal** sp, int k) { return sp[k]->s_vec; }

// Element k of a message's atoms as a number: an int converted exactly, a float widened. False
// for a symbol or an element past the last, and *value is then left as it is.
inline bool number_at(long argc, const t_atom* argv, long k, double* value) {
  if (k < 0 || k >= argc) return false;
  if (argv[k].a_type == A_LONG) {
    *value = static_cast<double>(argv[k].a_w.w_long);
    return true;
  }
  if (argv[k].a_type == A_FLOAT) {
    *value = static_cast<double>(argv[k].a_w.w_float);
    return true;
  }
  return false;
}

// Writes the help text of an inlet or outlet from two tables; an index without a text leaves
// the buffer unchanged.
template <size_t InletCount, size_t OutletCount>
inline void assist_from_tables(int32_t which, int32_t index, char* text,
                               const char* const (&inlets)[InletCount],
                               const char* const (&outlets)[OutletCount]) {
  if (index < 0) return;
  if (which == ASSIST_INLET) {
    if (static_cast<size_t>(index) < InletCount) std::sprintf(text, "%s", inlets[index]);
  } else if (static_cast<size_t>(index) < OutletCount) {
    std::sprintf(text, "%s", outlets[index]);
  }
}

}  // namespace dp
