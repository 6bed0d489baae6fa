#include "line.h"

#include "hires.h"
#include "skeleton.h"

namespace dp::line {
namespace {

inline void hold(double target, float* out, float* out_hires, int32_t from, int32_t to) {
  for (int32_t i = from; i < to; ++i) split(target, out, out_hires, i);
}

// Outputs `count` ramp samples from index `from`, accumulating the increment sample by sample
// (the sum, not value + i x increment, is what the ramp is defined by).
inline double ramp(double value, double increment, float* out, float* out_hires, int32_t from,
                   int32_t count) {
  for (int32_t i = from; i < from + count; ++i) {
    split(value, out, out_hires, i);
    value = value + increment;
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

}  // namespace

t_int* perform_scalar(t_int* w) {
  Record* x = perform_record<Record>(w, 1);
  float* out = perform_vector(w, 2);
  float* out_hires = perform_vector(w, 3);
  const int32_t n = perform_count(w, 4);
  if (x->header.z_disabled) return w + 5;

  double value = x->value;
  double target = x->target;
  double increment = x->increment;
  double samples_left = x->samples_left;
  double ramp_time = x->ramp_time;
  int32_t segments_left = x->segments_left;
  int32_t ramp_pending = x->ramp_pending;
  const double samples_per_ms = x->samples_per_ms;

  // Each pass writes at least one sample or stops, so the loop ends after at most one pass per
  // queued segment plus one.
  int32_t i = 0;
  for (;;) {
    const int32_t k = n - i;
    if (ramp_pending) {
      double b = ramp_time * samples_per_ms;
      if (b == 0.0) b = 1.0;
      samples_left = whole_samples(b);
      increment = (target - value) / b;  // the untruncated length sets the slope
      ramp_pending = 0;
    }
    if (samples_left == 0.0) {
      value = target;
      hold(target, out, out_hires, i, n);
      break;
    }
    if (samples_left >= k) {
      value = ramp(value, increment, out, out_hires, i, k);
      i = n;
      samples_left -= k;
      // A ramp that ends with the vector keeps its accumulated value; the next segment (or the
      // held value of the next vector) takes over from there.
      if (samples_left != 0.0) break;
    } else {
      const int32_t j = static_cast<int32_t>(samples_left);  // 1 to k - 1
      ramp(value, increment, out, out_hires, i, j);
      i += j;
      value = target;
    }
    if (segments_left != 0) {
      --segments_left;
      target = x->segments[segments_left].destination;
      ramp_time = x->segments[segments_left].time_ms;
      ramp_pending = 1;
      if (i < n) continue;
      break;
    }
    samples_left = 0.0;
    clock_delay(x->clock, 0);  // the bang goes out on the message side after this vector
    hold(target, out, out_hires, i, n);
    break;
  }

  x->value = value;
  x->target = target;
  x->increment = increment;
  x->samples_left = samples_left;
  x->ramp_time = ramp_time;
  x->segments_left = segments_left;
  x->ramp_pending = ramp_pending;
  return w + 5;
}

}  // namespace dp::line
