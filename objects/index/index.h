// dp.index~: reads the sample of one channel of a named buffer~ at the frame that a hi-res pair
// names, without interpolation.
#pragma once

#include <cstdint>

#include "buffer.h"
#include "clones.h"
#include "hires.h"
#include "host.h"

namespace dp::index {

// buffer_name, buffer and channel_index are set by messages while the perform routine may run
// on another thread: both sides go through load_shared and store_shared.
struct Record {
  t_pxobject header;
  t_symbol* buffer_name;
  t_buffer* buffer;       // found at the last "set" or dsp call; null for none
  int32_t channel_index;  // from 0; always 0 to 3
};

// The channel rule of the creation argument and the int inlet: channels count from 1, and 0 or
// anything below 1 means the first; above 4 means the fourth.
inline int32_t channel_index_for(int32_t channel) {
  if (channel < 1) return 0;
  if (channel > 4) return 3;
  return channel - 1;
}

// The frame read for the frame number x: x + 0.5 truncated toward zero (the nearest frame,
// halves up, for x >= 0), then held to 0 .. frames - 1. Defined for every double: NaN reads
// frame 0, and sums beyond the int32 range read the first or the last frame. The holds are
// selects in double made before the conversion, so that a loop of these vectorises.
inline int32_t frame_for(double x, int32_t frames) {
  const double sum = x + 0.5;
  const double at_least_0 = sum >= 0.0 ? sum : 0.0;  // NaN too
  const double held = at_least_0 < frames ? at_least_0 : frames - 1.0;
  return static_cast<int32_t>(held);
}

// Arguments: record, frame plain vector, frame hi-res vector, output vector, vector size.
DP_DECLARE_PERFORM_CLONES(perform_signal);

}  // namespace dp::index
