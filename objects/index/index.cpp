#include "index.h"

#include "buffer_access.h"
#include "skeleton.h"

namespace dp::index {

t_int* perform_signal(t_int* w) {
  Record* x = perform_record<Record>(w, 1);
  const float* frame = perform_vector(w, 2);
  const float* frame_hires = perform_vector(w, 3);
  float* out = perform_vector(w, 4);
  const int32_t n = perform_count(w, 5);
  if (x->header.z_disabled) return w + 6;

  t_buffer* buffer = x->buffer;
  BufferSnapshot s;
  if (!still_bound(x->buffer_name, buffer) || !begin_access(buffer, &s)) {
    zero_vector(out, n);
    return w + 6;
  }
  if (!usable(s)) {
    zero_vector(out, n);
    end_access(buffer);
    return w + 6;
  }
  const int32_t frames = s.frames;
  const int32_t channels = s.channels;
  const float* samples = s.samples;
  if (channels == 1) {
    // A one-channel buffer ignores the channel.
    for (int32_t i = 0; i < n; ++i)
      out[i] = samples[frame_for(join(frame[i], frame_hires[i]), frames)];
  } else {
    // A channel beyond the buffer's reads its last channel, never the next frame.
    const int32_t c = x->channel_index < channels ? x->channel_index : channels - 1;
    const float* channel = samples + c;
    for (int32_t i = 0; i < n; ++i) {
      const int64_t element =
          static_cast<int64_t>(frame_for(join(frame[i], frame_hires[i]), frames)) * channels;
      out[i] = channel[element];
    }
  }
  end_access(buffer);
  return w + 6;
}

}  // namespace dp::index
