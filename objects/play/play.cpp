#include "play.h"

#include <algorithm>

#include "buffer_access.h"
#include "clones.h"
#include "hires.h"
#include "shared_field.h"
#include "shared_request.h"
#include "skeleton.h"

namespace dp::play {
namespace {

// One buffer channel j at the window of four frames whose element rows start at p0 .. p3,
// summed in double in the order of the frames.
DP_PERFORM_BODY double cubic(const Weights& q, const float* p0, const float* p1, const float* p2,
                             const float* p3, int j) {
  return ((static_cast<double>(q.q0) * p0[j] + static_cast<double>(q.q1) * p1[j]) +
          static_cast<double>(q.q2) * p2[j]) +
         static_cast<double>(q.q3) * p3[j];
}

// Frame numbers and weights of a block of samples, apart from the reads, so that this part
// vectorises.
constexpr int32_t kBlock = 64;
struct Block {
  int32_t frame[kBlock];
  float q0[kBlock], q1[kBlock], q2[kBlock], q3[kBlock];
};

DP_PERFORM_BODY void block_positions(const float* time, const float* time_hires, int32_t count,
                                     double r, double last, Block* block) {
  for (int32_t i = 0; i < count; ++i) {
    const double t = join(time[i], time_hires[i]) * r;
    const double pos = t > 0.0 ? (t < last ? t : last) : 0.0;  // 0 also for NaN
    const int32_t frame = static_cast<int32_t>(pos);           // 0 <= pos <= frames - 1 < 2^31
    const Weights q = weights_for(static_cast<float>(pos - frame));
    block->frame[i] = frame;
    block->q0[i] = q.q0;
    block->q1[i] = q.q1;
    block->q2[i] = q.q2;
    block->q3[i] = q.q3;
  }
}

// The vector's samples for a buffer of Channels channels on Outlets outlets. Channels are
// averaged into fewer outlets; outlets beyond the channels get zeros. Each block's inputs are
// read before its outputs are written, so in-place vectors work.
template <int Outlets, int Channels>
DP_PERFORM_BODY void play_vector(const float* time, const float* time_hires, float* const* out,
                                 int32_t n, const BufferSnapshot& s) {
  const double r = s.samples_per_ms;
  const double last = static_cast<double>(s.frames) - 1.0;
  const int64_t last_frame = s.frames - 1;
  const float* samples = s.samples;
  Block block;
  for (int32_t base = 0; base < n; base += kBlock) {
    const int32_t count = n - base < kBlock ? n - base : kBlock;
    block_positions(time + base, time_hires + base, count, r, last, &block);
    for (int32_t b = 0; b < count; ++b) {
      const int32_t i = base + b;
      const Weights q{block.q0[b], block.q1[b], block.q2[b], block.q3[b]};
      // The window is frames I to I + 3; past the last frame the last frame stands in. In 64
      // bits: I + 3 leaves int32 on a buffer of nearly 2^31 frames.
      const int64_t first = block.frame[b];
      const float* p0 = samples + first * Channels;
      const float* p1 = samples + std::min<int64_t>(first + 1, last_frame) * Channels;
      const float* p2 = samples + std::min<int64_t>(first + 2, last_frame) * Channels;
      const float* p3 = samples + std::min<int64_t>(first + 3, last_frame) * Channels;
      if constexpr (Channels == 1) {
        out[0][i] = static_cast<float>(cubic(q, p0, p1, p2, p3, 0));
        for (int j = 1; j < Outlets; ++j) out[j][i] = 0.0f;
      } else if constexpr (Channels == 2) {
        const double v0 = cubic(q, p0, p1, p2, p3, 0);
        const double v1 = cubic(q, p0, p1, p2, p3, 1);
        if constexpr (Outlets == 1) {
          out[0][i] = static_cast<float>(v0 * 0.5 + v1 * 0.5);
        } else {
          out[0][i] = static_cast<float>(v0);
          out[1][i] = static_cast<float>(v1);
          for (int j = 2; j < Outlets; ++j) out[j][i] = 0.0f;
        }
      } else {
        const double v0 = cubic(q, p0, p1, p2, p3, 0);
        const double v1 = cubic(q, p0, p1, p2, p3, 1);
        const double v2 = cubic(q, p0, p1, p2, p3, 2);
        const double v3 = cubic(q, p0, p1, p2, p3, 3);
        if constexpr (Outlets == 1) {
          out[0][i] = static_cast<float>(((v0 * 0.25 + v1 * 0.25) + v2 * 0.25) + v3 * 0.25);
        } else if constexpr (Outlets == 2) {
          out[0][i] = static_cast<float>(v0 * 0.5 + v1 * 0.5);
          out[1][i] = static_cast<float>(v2 * 0.5 + v3 * 0.5);
        } else {
          out[0][i] = static_cast<float>(v0);
          out[1][i] = static_cast<float>(v1);
          out[2][i] = static_cast<float>(v2);
          out[3][i] = static_cast<float>(v3);
        }
      }
    }
  }
}

// Arguments: time plain, time hi-res, Outlets outlet vectors, record, vector size.
template <int Outlets>
DP_PERFORM_BODY t_int* perform(t_int* w) {
  const float* time = perform_vector(w, 1);
  const float* time_hires = perform_vector(w, 2);
  float* out[Outlets];
  for (int j = 0; j < Outlets; ++j) out[j] = perform_vector(w, 3 + j);
  Record* x = perform_record<Record>(w, 3 + Outlets);
  const int32_t n = perform_count(w, 4 + Outlets);
  t_int* const next = w + 5 + Outlets;

  t_buffer* buffer = load_shared(x->buffer);
  BufferSnapshot s;
  if (!still_bound(load_shared(x->buffer_name), buffer) || !begin_access(buffer, &s)) {
    zero_vectors<Outlets>(out, n);
    return next;
  }
  // The range test looks at one sample per vector, the second-to-last (the only one of a
  // one-sample vector), and at the one the previous vector looked at. NaNs pass it. A previous
  // time the float message asked for is taken by the first vector that starts after it, in
  // place of the one the vector before looked at, and is never lost.
  const double r = s.samples_per_ms;
  const double last = static_cast<double>(s.frames) - 1.0;
  const float test = time[n >= 2 ? n - 2 : 0];
  float previous_test = x->previous_time;
  if (take_request(x->previous_time_requested))
    previous_test = load_shared(x->requested_previous_time);
  x->previous_time = test;
  const double previous = r * previous_test;
  const double current = r * test;
  const bool outside = previous < 0.0 || previous >= last || current < 0.0 || current >= last;
  // Buffers of 3 or more than 4 channels have no mapping onto the outlets: silence, as on
  // every other path that cannot play.
  if (outside || !usable(s) || !(s.channels == 1 || s.channels == 2 || s.channels == 4)) {
    zero_vectors<Outlets>(out, n);
  } else if (s.channels == 1) {
    play_vector<Outlets, 1>(time, time_hires, out, n, s);
  } else if (s.channels == 2) {
    play_vector<Outlets, 2>(time, time_hires, out, n, s);
  } else {
    play_vector<Outlets, 4>(time, time_hires, out, n, s);
  }
  end_access(buffer);
  return next;
}

}  // namespace

float previous_time_for(double ms, float samples_per_ms, int32_t frames) {
  const double r = samples_per_ms;
  if (!(r > 0.0)) return 0.0f;
  double v = r * ms - 1.0;
  if (v < 0.0) {
    v = 0.0;
  } else if (v >= static_cast<double>(frames)) {
    v = static_cast<double>(frames) - 1.0;
  }
  return static_cast<float>(v / r);
}

namespace {
DP_PERFORM_BODY t_int* one_outlet_body(t_int* w) { return perform<1>(w); }
DP_PERFORM_BODY t_int* two_outlets_body(t_int* w) { return perform<2>(w); }
DP_PERFORM_BODY t_int* four_outlets_body(t_int* w) { return perform<4>(w); }
}  // namespace

DP_PERFORM_CLONES_UNLESS_DISABLED(perform_one_outlet, one_outlet_body, 4, 6)
DP_PERFORM_CLONES_UNLESS_DISABLED(perform_two_outlets, two_outlets_body, 5, 7)
DP_PERFORM_CLONES_UNLESS_DISABLED(perform_four_outlets, four_outlets_body, 7, 9)

}  // namespace dp::play
