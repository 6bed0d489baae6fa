#include "line.h"

#include <algorithm>
#include <cmath>

#include "hires.h"
#include "shared_field.h"
#include "shared_request.h"
#include "skeleton.h"

namespace dp::line {
namespace {

// The ramp is a serial sum, one add per sample; it runs into this many doubles at a time, and
// a second loop, free of the chain, splits them into the pair.
constexpr int32_t block_size = 128;
// Up to this many samples the ramp runs in one pass, each sample split as it is summed: in
// two passes a short vector waits for the doubles the first pass stored one at a time to be
// read back as a vector, which costs more than the split loop saves.
constexpr int32_t short_ramp = 16;

DP_PERFORM_BODY void hold(double target, float* out, float* out_hires, int32_t from, int32_t to) {
  const float plain = static_cast<float>(target);
  const float hires = static_cast<float>(target - static_cast<double>(plain));
  std::fill(out + from, out + to, plain);
  std::fill(out_hires + from, out_hires + to, hires);
}

// Outputs `count` ramp samples from index `from`, accumulating the increment sample by sample
// (the sum, not value + i x increment, is what the ramp is defined by).
DP_PERFORM_BODY double ramp(double value, double increment, float* out, float* out_hires,
                            int32_t from, int32_t count) {
  if (count <= short_ramp) {
    float* plain = out + from;
    float* hires = out_hires + from;
    int32_t i = 0;
    for (; i + 8 <= count; i += 8) {
      double values[8];
      for (int k = 0; k < 8; ++k) {
        values[k] = value;
        value = value + increment;
      }
      split_eight(values, plain + i, hires + i);
    }
    for (; i < count; ++i) {
      split(value, plain, hires, i);
      value = value + increment;
    }
    return value;
  }
  double block[block_size];
  while (count > 0) {
    const int32_t length = std::min(count, block_size);
    for (int32_t i = 0; i < length; ++i) {
      block[i] = value;
      value = value + increment;
    }
    float* plain = out + from;
    float* hires = out_hires + from;
    for (int32_t i = 0; i < length; ++i) split(block[i], plain, hires, i);
    from += length;
    count -= length;
  }
  return value;
}

// The samples a ramp of length b runs, b truncated toward zero. A length below one sample, a
// negative one (a queued pair with a negative time) or NaN gives 0: the ramp jumps to its
// destination. A length of 2^31 samples or more runs for INT32_MAX samples and then steps to
// the destination.
inline double whole_samples(double b) {
  const int32_t whole = truncate_int32(b);
  return whole > 0 ? static_cast<double>(whole) : 0.0;
}

// The perform routine's own state, in registers for the length of a vector.
struct State {
  double value;
  double target;
  double increment;
  double samples_left;
  double ramp_time;
  int32_t ramp_pending;
};

// Jumps and ramps the handlers asked for since the last look, applied as the handlers of a
// single-threaded host would have applied them between vectors.
inline void take_requests(Record* x, State& s) {
  if (take_request(x->jump_requested)) {
    s.value = s.target = load_shared(x->jump_destination);
    s.samples_left = 0.0;
    s.ramp_pending = 0;
  }
  if (take_request(x->ramp_requested)) {
    s.target = load_shared(x->requested_target);
    s.ramp_time = load_shared(x->requested_time);
    s.ramp_pending = 1;
  }
}

// Takes the next queued segment into s as a pending ramp. False when the queue is empty, or
// when a request is waiting: a list posts its first pair before it publishes its queue, and
// that pair must run first.
inline bool take_segment(Record* x, State& s) {
  std::atomic_ref<int32_t> in_use(x->queue_in_use);
  std::atomic_ref<int32_t> left(x->segments_left);
  in_use.store(1, std::memory_order_seq_cst);
  bool taken = false;
  int32_t k = left.load(std::memory_order_seq_cst);
  while (k > 0 && !request_waiting(x->jump_requested) && !request_waiting(x->ramp_requested)) {
    if (left.compare_exchange_weak(k, k - 1, std::memory_order_seq_cst)) {
      const Segment& next = load_shared(x->segments)[k - 1];
      s.target = next.destination;
      s.ramp_time = next.time_ms;
      s.ramp_pending = 1;
      taken = true;
      break;
    }
  }
  in_use.store(0, std::memory_order_release);
  return taken;
}

// Every vector but the usual one (below): requests, ramps that start or end, queued segments.
DP_PERFORM_BODY t_int* general_body(t_int* w) {
  Record* x = perform_record<Record>(w, 1);
  float* out = perform_vector(w, 2);
  float* out_hires = perform_vector(w, 3);
  const int32_t n = perform_count(w, 4);

  State s{x->value, x->target, x->increment, x->samples_left, x->ramp_time, x->ramp_pending};
  const double samples_per_ms = x->samples_per_ms;

  // Each pass writes at least one sample or stops, so the loop ends after at most one pass per
  // queued segment plus one.
  int32_t i = 0;
  for (;;) {
    take_requests(x, s);
    const int32_t k = n - i;
    if (s.ramp_pending) {
      double b = s.ramp_time * samples_per_ms;
      if (b == 0.0) b = 1.0;
      s.samples_left = whole_samples(b);
      // A ramp cannot leave a value that is not finite (a jump to NaN or to an infinity): it
      // starts at its destination instead and holds it for its length.
      if (!std::isfinite(s.value)) s.value = s.target;
      s.increment = (s.target - s.value) / b;  // the untruncated length sets the slope
      s.ramp_pending = 0;
    }
    if (s.samples_left == 0.0) {
      s.value = s.target;
      hold(s.target, out, out_hires, i, n);
      break;
    }
    if (s.samples_left >= k) {
      s.value = ramp(s.value, s.increment, out, out_hires, i, k);
      i = n;
      s.samples_left -= k;
      // A ramp that ends with the vector keeps its accumulated value; the next segment (or the
      // held value of the next vector) takes over from there.
      if (s.samples_left != 0.0) break;
    } else {
      const int32_t j = static_cast<int32_t>(s.samples_left);  // 1 to k - 1
      ramp(s.value, s.increment, out, out_hires, i, j);
      i += j;
      s.value = s.target;
    }
    if (take_segment(x, s)) {
      if (i < n) continue;
      break;
    }
    s.samples_left = 0.0;
    clock_delay(x->clock, 0);  // the bang goes out on the message side after this vector
    hold(s.target, out, out_hires, i, n);
    break;
  }

  x->value = s.value;
  x->target = s.target;
  x->increment = s.increment;
  x->samples_left = s.samples_left;
  x->ramp_time = s.ramp_time;
  x->ramp_pending = s.ramp_pending;
  return w + 5;
}

}  // namespace

DP_PERFORM_CLONES(perform_general, general_body)

namespace {

// The usual vector, nothing asked for and a running ramp that goes on past its end, in a routine
// that is no more than that; every other vector in the general one, at the same level.
template <int Level>
DP_PERFORM_BODY t_int* scalar_body(t_int* w) {
  Record* x = perform_record<Record>(w, 1);
  if (x->header.z_disabled) return w + 5;
  const int32_t n = perform_count(w, 4);
  if (!request_waiting(x->jump_requested) && !request_waiting(x->ramp_requested) &&
      !x->ramp_pending && x->samples_left > n) {
    x->value = ramp(x->value, x->increment, perform_vector(w, 2), perform_vector(w, 3), 0, n);
    x->samples_left -= n;
    return w + 5;
  }
  if constexpr (Level == 4) return perform_general_v4(w);
  if constexpr (Level == 3) return perform_general_v3(w);
  return perform_general_baseline(w);
}

}  // namespace

DP_PERFORM_CLONES_BY_LEVEL(perform_scalar, scalar_body)

}  // namespace dp::line
