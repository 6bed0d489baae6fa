// dp.rampsmooth~: whenever the input changes, the output moves to it in a straight line of a
// fixed number of samples; computed in double, in and out as hi-res pairs.
#pragma once

#include <cstdint>

#include "clones.h"
#include "host.h"

namespace dp::rampsmooth {

// Every field but the two requested_length fields is the perform routine's own; a "ramp"
// message posts its length as a request, taken at the start of the next vector.
struct Record {
  t_pxobject header;
  int32_t ramp_length;       // N, at least 1
  int32_t steps_left;        // steps of the running ramp still to take; 0 when settled
  double step;               // added to the output per step of the running ramp
  double last_input;         // the value the ramp heads for
  double smoothed;           // the current output
  double reciprocal_length;  // 1 / ramp_length
  int32_t requested_length;  // a "ramp" message's length, clamped
  int32_t length_requested;  // raised by a "ramp" message
};

// A ramp length as given (creation argument or "ramp"): anything below 1 becomes 1.
inline int32_t clamp_length(int32_t n) { return n < 1 ? 1 : n; }

// Arguments: record, input plain vector, input hi-res vector, output plain vector, output
// hi-res vector, vector size.
DP_DECLARE_PERFORM_CLONES(perform_signal);

}  // namespace dp::rampsmooth
