#include "index.h"

#include <cstring>

#include "buffer_access.h"
#include "clones.h"
#include "element_reads.h"
#include "shared_field.h"
#include "skeleton.h"

namespace dp::index {
namespace {

// The elements of a block of samples are found first, in a loop that vectorises, and read in a
// second loop. A block's inputs are all read before any of its outputs is written, so in-place
// vectors work.
constexpr int32_t kBlock = 128;

DP_PERFORM_BODY void block_elements(const float* frame, const float* frame_hires, int32_t count,
                                    int32_t frames, int32_t channels, int32_t channel,
                                    int32_t* element) {
  for (int32_t i = 0; i < count; ++i)
    element[i] = frame_for(join(frame[i], frame_hires[i]), frames) * channels + channel;
}

DP_PERFORM_BODY t_int* signal_body(t_int* w) {
  Record* x = perform_record<Record>(w, 1);
  const float* frame = perform_vector(w, 2);
  const float* frame_hires = perform_vector(w, 3);
  float* out = perform_vector(w, 4);
  const int32_t n = perform_count(w, 5);

  t_buffer* buffer = load_shared(x->buffer);
  BufferSnapshot s;
  if (!still_bound(load_shared(x->buffer_name), buffer) || !begin_access(buffer, &s)) {
    zero_vector(out, n);
    return w + 6;
  }
  if (!usable(s)) {
    zero_vector(out, n);
    end_access(buffer);
    return w + 6;
  }
  // A channel beyond the buffer's reads its last channel, never the next frame; a one-channel
  // buffer so ignores the channel. usable() keeps every element below 2^31.
  const int32_t channel_index = load_shared(x->channel_index);
  const int32_t channel = channel_index < s.channels ? channel_index : s.channels - 1;
  int32_t element[kBlock];
  if (n == 8 || n == 16) {
    // Vectors of 8 and 16 (small blocks): the samples read into registers, and the count lowered
    // before the outlet is written, so that the lowering (a locked instruction) waits for no
    // store of the outlet's.
    block_elements(frame, frame_hires, n, s.frames, s.channels, channel, element);
    Eight first, second;
    read_eight(s.samples, element, &first);
    if (n == 16) read_eight(s.samples, element + 8, &second);
    end_access(buffer);
    std::memcpy(out, &first, sizeof first);
    if (n == 16) std::memcpy(out + 8, &second, sizeof second);
    return w + 6;
  }
  for (int32_t base = 0; base < n; base += kBlock) {
    const int32_t count = n - base < kBlock ? n - base : kBlock;
    block_elements(frame + base, frame_hires + base, count, s.frames, s.channels, channel, element);
    read_elements(s.samples, element, count, out + base);
  }
  end_access(buffer);
  return w + 6;
}

}  // namespace

DP_PERFORM_CLONES_UNLESS_DISABLED(perform_signal, signal_body, 1, 6)

}  // namespace dp::index
