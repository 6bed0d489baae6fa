#include "poke.h"

#include "buffer_access.h"
#include "clones.h"
#include "shared_field.h"
#include "skeleton.h"

namespace dp::poke {
namespace {

t_symbol* empty_symbol;  // ""
t_symbol* buffer_class;  // "buffer~"
t_symbol* dirty_symbol;  // "dirty"

// The buffer's "dirty" method, looked up once for the whole plug-in at the first
// notification and called for every buffer after that.
bool dirty_looked_up = false;
method dirty_method = nullptr;

void notify_dirty(t_buffer* buffer) {
  if (!dirty_looked_up) {
    dirty_method = zgetfn(&buffer->b_obj, dirty_symbol);
    dirty_looked_up = true;
  }
  if (dirty_method) reinterpret_cast<void (*)(t_object*)>(dirty_method)(&buffer->b_obj);
}

// The element of channel `channel` (from 1, limited to the buffer's channels) in frame 0.
inline int32_t channel_offset(int32_t channel, int32_t channels) {
  return (channel <= channels ? channel : channels) - 1;
}

inline int32_t clamp_frame(int32_t frame, int32_t frames) {
  if (frame < 0) return 0;
  if (frame > frames - 1) return frames - 1;
  return frame;
}

// The element a write by number lands on: the frame held inside the buffer, in the channel.
inline int64_t held_element(const BufferSnapshot& s, int32_t frame, int32_t channel) {
  return int64_t{clamp_frame(frame, s.frames)} * s.channels + channel_offset(channel, s.channels);
}

}  // namespace

void intern_symbols() {
  empty_symbol = gensym("");
  buffer_class = gensym("buffer~");
  dirty_symbol = gensym("dirty");
}

void write_by_message(const Record* x, double value, int32_t frame) {
  t_buffer* buffer = find_buffer_unless_empty(x->buffer_name, empty_symbol, buffer_class);
  if (!buffer || !buffer->b_valid) return;
  const BufferSnapshot s = snapshot_of(buffer);
  if (!usable(s)) return;  // a buffer without frames has no frame to hold the write to
  s.samples[held_element(s, frame, x->channel)] = static_cast<float>(value);
}

namespace {

// The elements a chunk of frame numbers writes are found first, in a loop that vectorises, and
// written in a second loop, in the order of the samples (of two samples on one element the
// later stays).
constexpr int32_t kChunk = 32;

// The element of each sample, or -1 where it writes nothing: a frame below 0, at or beyond
// `frames`, or NaN. Inside the buffer, trunc(frame) × channels + channel.
DP_PERFORM_BODY void block_elements(const float* frame, const float* frame_hires, int32_t count,
                                    double frames, int32_t channels, int32_t channel,
                                    int32_t* element) {
  for (int32_t i = 0; i < count; ++i) {
    const double at = join(frame[i], frame_hires[i]);
    const bool inside = (at >= 0.0) & (at < frames);
    const double held = inside ? at : 0.0;
    element[i] = inside ? static_cast<int32_t>(held) * channels + channel : -1;
  }
}

// The buffer's samples never share memory with a signal vector.
DP_PERFORM_BODY void write_elements(float* __restrict samples, const int32_t* element,
                                    const float* __restrict value, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    if (element[i] >= 0) samples[element[i]] = value[i];
}

DP_PERFORM_BODY t_int* signal_index_body(t_int* w) {
  Record* x = perform_record<Record>(w, 1);
  const float* value = perform_vector(w, 2);
  const float* frame = perform_vector(w, 3);
  const float* frame_hires = perform_vector(w, 4);
  const int32_t n = perform_count(w, 5);
  // The writer has no disabled test: it writes while disabled too.
  t_buffer* buffer =
      find_buffer_unless_empty(load_shared(x->buffer_name), empty_symbol, buffer_class);
  BufferSnapshot s;
  if (!buffer || !begin_access(buffer, &s)) return w + 6;
  if (usable(s)) {
    // usable() keeps every element below 2^31.
    const int32_t channel = channel_offset(load_shared(x->channel), s.channels);
    // A chunk's elements are found while the chunk before it is written: the writes then read
    // elements stored a chunk earlier, which costs less than reading them straight after their
    // vector stores.
    int32_t element[2][kChunk];
    int32_t count = n < kChunk ? n : kChunk;
    block_elements(frame, frame_hires, count, s.frames, s.channels, channel, element[0]);
    int which = 0;
    for (int32_t base = 0; base < n;) {
      const int32_t next = base + count;
      const int32_t next_count = n - next < kChunk ? n - next : kChunk;
      if (next_count > 0)
        block_elements(frame + next, frame_hires + next, next_count, s.frames, s.channels, channel,
                       element[which ^ 1]);
      write_elements(s.samples, element[which], value + base, count);
      base = next;
      count = next_count;
      which ^= 1;
    }
  }
  notify_dirty(buffer);
  end_access(buffer);
  return w + 6;
}

}  // namespace

DP_PERFORM_CLONES(perform_signal_index, signal_index_body)

t_int* perform_fixed_index(t_int* w) {
  Record* x = perform_record<Record>(w, 1);
  const float* value = perform_vector(w, 2);
  const int32_t n = perform_count(w, 3);
  t_buffer* buffer =
      find_buffer_unless_empty(load_shared(x->buffer_name), empty_symbol, buffer_class);
  BufferSnapshot s;
  if (!buffer || !begin_access(buffer, &s)) return w + 4;
  if (usable(s) && n > 0) {
    // Every sample of the vector would land on the same element in turn: only the last stays.
    s.samples[held_element(s, load_shared(x->index), load_shared(x->channel))] = value[n - 1];
  }
  notify_dirty(buffer);
  end_access(buffer);
  return w + 4;
}

}  // namespace dp::poke
