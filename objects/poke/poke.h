// dp.poke~: writes values into one channel of a named buffer~ at frames given as a hi-res pair
// of signals, or at a frame given by a number.
#pragma once

#include <cstdint>

#include "buffer.h"
#include "clones.h"
#include "hires.h"
#include "host.h"

namespace dp::poke {

// channel, index and buffer_name are set by messages while the perform routines may run on
// another thread: both sides go through load_shared and store_shared.
struct Record {
  t_pxobject header;
  int32_t channel;  // from 1; always 1 to 4
  int32_t index;    // the frame that numbers and the fixed-index routine write; -1 for none yet
  t_symbol* buffer_name;
};

inline int32_t channel_for(int32_t channel) {
  if (channel < 1) return 1;
  if (channel > 4) return 4;
  return channel;
}

// A frame number given as a number: truncated toward zero; beyond the int32 range it
// saturates (every write then holds it to the buffer), and NaN gives frame 0.
inline int32_t index_for(double frame) { return truncate_int32(frame); }

// Interns the symbols the object compares with ("", "buffer~", "dirty"); main calls it, and so
// must any program that calls the perform routines directly.
void intern_symbols();

// Writes value at frame `frame` of the named buffer by message: nothing for the empty name, a
// missing or invalid buffer, or a buffer without frames; the frame is held to the buffer.
// Takes no in-use count and sends no change notification.
void write_by_message(const Record* x, double value, int32_t frame);

// Arguments: record, value vector, frame plain vector, frame hi-res vector, vector size.
DP_DECLARE_PERFORM_CLONES(perform_signal_index);
// Arguments: record, value vector, vector size.
t_int* perform_fixed_index(t_int* w);

}  // namespace dp::poke
