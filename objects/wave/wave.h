// dp.wave~: reads a stretch of a named buffer~ as a wavetable, at a 0-to-1 position given as a
// hi-res pair, interpolating linearly between neighbouring frames, on one, two or four outlets.
#pragma once

#include <cstdint>

#include "buffer.h"
#include "clones.h"
#include "host.h"

namespace dp::wave {

// Messages and the dsp method set fields while the perform routines may run on another thread,
// and the perform routines store the times and the table too: every field that both sides
// touch goes through load_shared and store_shared.
struct Record {
  t_pxobject header;
  t_buffer* buffer;  // found at the last lookup; null for none
  t_symbol* buffer_name;
  int32_t start_offset;   // element of the table's first sample: its first frame × channels
  int32_t table_length;   // frames in the table
  float start_time;       // ms
  float end_time;         // ms; exactly 0 means the end of the buffer
  int32_t channel_count;  // outlets: 1, 2 or 4
  int16_t start_connected;
  int16_t end_connected;
  int32_t seen_frame_count;  // the buffer's frame count and stamp at the last table computation
  int32_t seen_stamp;
};

// Computes start_offset and table_length for a buffer of `frames` frames of `channels`
// channels at `samples_per_ms`, and remembers its frame count and stamp. The table always lies
// inside the buffer: a start before the buffer is its first frame, a start past it its last
// frame, an end before the start a table of length 0, and the table stops at the buffer's end.
void compute_table(Record* x, int32_t frames, int32_t channels, float samples_per_ms,
                   uint32_t stamp);
// The same for the buffer's view as it stands.
void compute_table(Record* x, const t_buffer* buffer);

// Arguments: position plain vector, position hi-res vector, the outlet vectors (1, 2 or 4),
// record, start vector (inlet 2), end vector (inlet 3), vector size.
DP_DECLARE_PERFORM_CLONES(perform_one_outlet);
DP_DECLARE_PERFORM_CLONES(perform_two_outlets);
DP_DECLARE_PERFORM_CLONES(perform_four_outlets);

}  // namespace dp::wave
