#include "wave.h"

#include "buffer_access.h"
#include "hires.h"
#include "skeleton.h"

namespace dp::wave {

void compute_table(Record* x, int32_t frames, int32_t channels, float samples_per_ms,
                   uint32_t stamp) {
  x->seen_frame_count = frames;
  x->seen_stamp = static_cast<int32_t>(stamp);
  if (frames < 1 || channels < 1) {
    // Nothing can be read; the perform routines do not play such a buffer.
    x->start_offset = 0;
    x->table_length = 0;
    return;
  }
  const double r = samples_per_ms;
  const int64_t k = channels;
  const int64_t n = frames;
  int64_t offset = int64_t{truncate_int32(static_cast<double>(x->start_time) * r)} * k;
  int64_t length = x->end_time == 0.0f
                       ? n
                       : truncate_int32((static_cast<double>(x->end_time) - x->start_time) * r);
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
  x->start_offset = static_cast<int32_t>(offset);
  x->table_length = static_cast<int32_t>(length);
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

DP_VECTOR_CLONES
void block_positions(const float* position, const float* position_hires, int32_t count,
                     double length, int32_t last, int32_t last_inside, Block* block) {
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

// The vector for Reads channels of the table on Outlets outlets (outlets past Reads get
// zeros). Stride is the channel count when fixed at compile time, or 0 to read it from s.
template <int Outlets, int Reads, int Stride>
void read_table(const Record* x, const float* position, const float* position_hires,
                float* const* out, int32_t n, const BufferSnapshot& s) {
  const int64_t k = Stride ? Stride : s.channels;
  const float* table = s.samples + x->start_offset;
  const double length = x->table_length;
  const int32_t last = x->table_length - 1;
  // The last table frame that lies inside the buffer; only position 1 on a table that ends at
  // the buffer's last frame reaches past it.
  const int32_t last_inside = static_cast<int32_t>(int64_t{s.frames} - 1 - x->start_offset / k);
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
t_int* perform(t_int* w) {
  const float* position = perform_vector(w, 1);
  const float* position_hires = perform_vector(w, 2);
  float* out[Outlets];
  for (int j = 0; j < Outlets; ++j) out[j] = perform_vector(w, 3 + j);
  Record* x = perform_record<Record>(w, 3 + Outlets);
  const float* start = perform_vector(w, 4 + Outlets);
  const float* end = perform_vector(w, 5 + Outlets);
  const int32_t n = perform_count(w, 6 + Outlets);
  t_int* const next = w + 7 + Outlets;

  // Only the first sample of a start or end signal counts.
  const float start_in = x->start_connected ? start[0] : x->start_time;
  const float end_in = x->end_connected ? end[0] : x->end_time;
  if (x->header.z_disabled) return next;

  t_buffer* buffer = x->buffer;
  BufferSnapshot s;
  if (!still_bound(x->buffer_name, buffer) || !begin_access(buffer, &s)) {
    zero_vectors<Outlets>(out, n);
    return next;
  }
  bool stale = x->seen_frame_count != s.frames || static_cast<uint32_t>(x->seen_stamp) != s.stamp;
  if (x->start_time != start_in || x->end_time != end_in) {  // a NaN counts as a change
    const float start_time = start_in < 0.0f ? 0.0f : start_in;
    float end_time = end_in < 0.0f ? 0.0f : end_in;
    if (end_time < start_time) end_time = start_time;
    x->start_time = start_time;
    x->end_time = end_time;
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
  if (k == 1) {
    read_table<Outlets, 1, 1>(x, position, position_hires, out, n, s);
  } else if constexpr (Outlets == 1) {
    read_table<1, 1, 0>(x, position, position_hires, out, n, s);
  } else if (Outlets == 2 || k < 4) {
    read_table<Outlets, 2, 0>(x, position, position_hires, out, n, s);
  } else {
    read_table<Outlets, (Outlets < 4 ? Outlets : 4), 0>(x, position, position_hires, out, n, s);
  }
  end_access(buffer);
  return next;
}

}  // namespace

t_int* perform_one_outlet(t_int* w) { return perform<1>(w); }
t_int* perform_two_outlets(t_int* w) { return perform<2>(w); }
t_int* perform_four_outlets(t_int* w) { return perform<4>(w); }

}  // namespace dp::wave
