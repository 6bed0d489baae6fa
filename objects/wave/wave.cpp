#include "wave.h"

#include "buffer_access.h"
#include "clones.h"
#include "hires.h"
#include "shared_field.h"
#include "skeleton.h"

namespace dp::wave {

void compute_table(Record* x, int32_t frames, int32_t channels, float samples_per_ms,
                   uint32_t stamp) {
  store_shared(x->seen_frame_count, frames);
  store_shared(x->seen_stamp, static_cast<int32_t>(stamp));
  if (frames < 1 || channels < 1) {
    // Nothing can be read; the perform routines do not play such a buffer.
    store_shared(x->start_offset, 0);
    store_shared(x->table_length, 0);
    return;
  }
  const double r = samples_per_ms;
  const int64_t k = channels;
  const int64_t n = frames;
  const float start_time = load_shared(x->start_time);
  const float end_time = load_shared(x->end_time);
  int64_t offset = int64_t{truncate_int32(static_cast<double>(start_time) * r)} * k;
  int64_t length =
      end_time == 0.0f ? n : truncate_int32((static_cast<double>(end_time) - start_time) * r);
  if (offset < 0) {
    offset = 0;
  } else if (offset >= n * k) {
    offset = (n - 1) * k;
  }
  // An end before the start (as "set" and the creation arguments allow) is raised to the
  // start, as the start and end inlets do: the table is the single frame at the start.
  if (length < 0) length = 0;
  if (length * k + offset >= n * k) length = n - offset / k;
  // Buffers are below 2^31 samples (the perform routines play no larger one), so both fit.
  store_shared(x->start_offset, static_cast<int32_t>(offset));
  store_shared(x->table_length, static_cast<int32_t>(length));
}

void compute_table(Record* x, const t_buffer* buffer) {
  const BufferSnapshot s = snapshot_of(buffer);
  compute_table(x, s.frames, s.channels, s.samples_per_ms, s.stamp);
}

namespace {

// Frame numbers and fractions of a block of samples, apart from the reads, so that this part
// vectorises.
constexpr int32_t kBlock = 64;
struct Block {
  int32_t frame[kBlock], neighbour[kBlock];
  double fraction[kBlock];
};

DP_PERFORM_BODY void block_positions(const float* position, const float* position_hires,
                                     int32_t count, double length, int32_t last,
                                     int32_t last_inside, Block* block) {
  for (int32_t i = 0; i < count; ++i) {
    const double joined = join(position[i], position_hires[i]);
    // Held to 0 .. 1; a NaN position reads the table's first frame.
    const double p = joined < 0.0 ? 0.0 : (joined > 1.0 ? 1.0 : (joined != joined ? 0.0 : joined));
    const double xi = p * length;
    const int32_t frame = static_cast<int32_t>(xi);  // 0 <= xi <= table_length < 2^31
    block->fraction[i] = xi - static_cast<double>(frame);
    block->neighbour[i] = frame < last ? frame + 1 : 0;
    // There the table's first frame stands in for the frame after the buffer, as the
    // neighbour wraps to it (f is 0 there).
    block->frame[i] = frame > last_inside ? 0 : frame;
  }
}

// The table a vector reads: its first frame and its length in frames, both inside the buffer.
struct Table {
  int32_t first_frame;
  int32_t length;
};

// The table as the record holds it, held inside the buffer of the snapshot. The record's table
// always lies inside the buffer it was computed for, so the holds change nothing, unless a
// message computed a table on another thread while this vector read the fields: then they keep
// every read inside the buffer for the one vector until the table is whole again.
inline Table table_in(const Record* x, const BufferSnapshot& s) {
  int32_t first_frame = load_shared(x->start_offset) / s.channels;
  if (first_frame < 0) first_frame = 0;
  if (first_frame > s.frames - 1) first_frame = s.frames - 1;
  int32_t length = load_shared(x->table_length);
  if (length < 0) length = 0;
  if (length > s.frames - first_frame) length = s.frames - first_frame;
  return {first_frame, length};
}

// The vector for Reads channels of the table on Outlets outlets (outlets past Reads get
// zeros). Stride is the channel count when fixed at compile time, or 0 to read it from s.
template <int Outlets, int Reads, int Stride>
DP_PERFORM_BODY void read_table(Table t, const float* position, const float* position_hires,
                                float* const* out, int32_t n, const BufferSnapshot& s) {
  const int64_t k = Stride ? Stride : s.channels;
  const float* table = s.samples + t.first_frame * k;
  const double length = t.length;
  const int32_t last = t.length - 1;
  // The last table frame that lies inside the buffer; only position 1 on a table that ends at
  // the buffer's last frame reaches past it.
  const int32_t last_inside = s.frames - 1 - t.first_frame;
  Block block;
  for (int32_t base = 0; base < n; base += kBlock) {
    const int32_t count = n - base < kBlock ? n - base : kBlock;
    block_positions(position + base, position_hires + base, count, length, last, last_inside,
                    &block);
    for (int32_t b = 0; b < count; ++b) {
      const int32_t i = base + b;
      const double f = block.fraction[b];
      const float* a = table + block.frame[b] * k;
      const float* c = table + block.neighbour[b] * k;
      for (int j = 0; j < Reads; ++j)
        out[j][i] = static_cast<float>(a[j] + f * (static_cast<double>(c[j]) - a[j]));
      for (int j = Reads; j < Outlets; ++j) out[j][i] = 0.0f;
    }
  }
}

template <int Outlets>
DP_PERFORM_BODY t_int* perform(t_int* w) {
  const float* position = perform_vector(w, 1);
  const float* position_hires = perform_vector(w, 2);
  float* out[Outlets];
  for (int j = 0; j < Outlets; ++j) out[j] = perform_vector(w, 3 + j);
  Record* x = perform_record<Record>(w, 3 + Outlets);
  const float* start = perform_vector(w, 4 + Outlets);
  const float* end = perform_vector(w, 5 + Outlets);
  const int32_t n = perform_count(w, 6 + Outlets);
  t_int* const next = w + 7 + Outlets;

  // Only the first sample of a start or end signal counts. The times are compared and stored
  // only where a signal gives them, so that a time a message stores meanwhile is not lost.
  const bool start_connected = load_shared(x->start_connected);
  const bool end_connected = load_shared(x->end_connected);
  const float start_time = load_shared(x->start_time);
  const float end_time = load_shared(x->end_time);
  const float start_in = start_connected ? start[0] : start_time;
  const float end_in = end_connected ? end[0] : end_time;
  if (x->header.z_disabled) return next;

  t_buffer* buffer = load_shared(x->buffer);
  BufferSnapshot s;
  if (!still_bound(load_shared(x->buffer_name), buffer) || !begin_access(buffer, &s)) {
    zero_vectors<Outlets>(out, n);
    return next;
  }
  bool stale = load_shared(x->seen_frame_count) != s.frames ||
               static_cast<uint32_t>(load_shared(x->seen_stamp)) != s.stamp;
  // A NaN counts as a change. A time that no signal gives is the stored one: it changes
  // nothing (a NaN stored by a message, compared again here, would give the same table).
  if ((start_connected && start_time != start_in) || (end_connected && end_time != end_in)) {
    const float start_held = start_in < 0.0f ? 0.0f : start_in;
    float end_held = end_in < 0.0f ? 0.0f : end_in;
    if (end_held < start_held) end_held = start_held;
    if (start_held != start_time) store_shared(x->start_time, start_held);
    if (end_held != end_time) store_shared(x->end_time, end_held);
    stale = true;
  }
  if (stale) compute_table(x, s.frames, s.channels, s.samples_per_ms, s.stamp);
  // A start or end that came by signal is stored above even when nothing can be played.
  if (!usable(s)) {
    zero_vectors<Outlets>(out, n);
    end_access(buffer);
    return next;
  }

  // Channels are never mixed: the leftmost channels play, the others are dropped, and outlets
  // beyond the buffer's channels get zeros. Four outlets on a buffer of more than four
  // channels play its first four.
  const int32_t k = s.channels;
  const Table t = table_in(x, s);
  if (k == 1) {
    read_table<Outlets, 1, 1>(t, position, position_hires, out, n, s);
  } else if constexpr (Outlets == 1) {
    read_table<1, 1, 0>(t, position, position_hires, out, n, s);
  } else if (Outlets == 2 || k < 4) {
    read_table<Outlets, 2, 0>(t, position, position_hires, out, n, s);
  } else {
    read_table<Outlets, (Outlets < 4 ? Outlets : 4), 0>(t, position, position_hires, out, n, s);
  }
  end_access(buffer);
  return next;
}

DP_PERFORM_BODY t_int* one_outlet_body(t_int* w) { return perform<1>(w); }
DP_PERFORM_BODY t_int* two_outlets_body(t_int* w) { return perform<2>(w); }
DP_PERFORM_BODY t_int* four_outlets_body(t_int* w) { return perform<4>(w); }

}  // namespace

DP_PERFORM_CLONES(perform_one_outlet, one_outlet_body)
DP_PERFORM_CLONES(perform_two_outlets, two_outlets_body)
DP_PERFORM_CLONES(perform_four_outlets, four_outlets_body)

}  // namespace dp::wave
