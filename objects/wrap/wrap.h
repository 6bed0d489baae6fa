// dp.wrap~: a hi-res pair wrapped (mode 0) or folded (mode 1) into the range of a modulo, in
// double precision.
#pragma once

#include <cstdint>

#include "clones.h"
#include "host.h"

namespace dp::wrap {

// The one mode that folds; every other value wraps.
inline constexpr int32_t kFoldMode = 1;

// Every field after the header is written by a handler (a number, "mode", the dsp method) and
// read by the perform routine, both through load_shared and store_shared.
struct Record {
  t_pxobject header;
  double input_value;        // wrapped at every sample while inlet 0 has no signal connection
  double modulo;             // used while inlet 2 has no signal connection; 0 gives output 0
  int32_t input_connected;   // inlet 0's connection flag, stored by the dsp method
  int32_t modulo_connected;  // inlet 2's connection flag, stored by the dsp method
  int32_t mode;              // kFoldMode folds, anything else wraps
  // The perform routine's own: the modulo number it last divided 1 by, and the quotient, so
  // that a vector divides only when the number has changed.
  double divided_modulo;  // 0 (reciprocal 0) in a new record
  double divided_reciprocal;
};

// Arguments: record, input plain vector, input hi-res vector, modulo plain vector, modulo hi-res
// vector, output plain vector, output hi-res vector, vector size. The one routine of the object:
// it reads the stored flags and the mode once per vector and runs the loop made for them.
DP_DECLARE_PERFORM_CLONES(perform_signal);

}  // namespace dp::wrap
