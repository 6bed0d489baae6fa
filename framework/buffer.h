// The host's named sample buffers (buffer~ objects), as the buffer objects see them.
#pragma once

#include <atomic>
#include <cstdint>

#include "host.h"

// The buffer view: the fields of a buffer~ record that the buffer objects read. The host owns
// the record (its own fields follow these) and never frees or resizes the sample memory while
// the in-use count is raised.
struct t_buffer {
  t_object b_obj;
  int32_t b_valid;               // nonzero when the samples may be read and written
  float* b_samples;              // frame after frame, one sample per channel in each frame
  int32_t b_frames;              // frames in b_samples
  int32_t b_nchans;              // channels, 1 or more
  float b_msr;                   // the buffer's own sample rate / 1000
  uint32_t b_modtime;            // changes whenever the contents are replaced or resized
  std::atomic<int32_t> b_inuse;  // raised around every perform routine's access
};
