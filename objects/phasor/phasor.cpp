#include "phasor.h"

#include "hires.h"
#include "skeleton.h"

namespace dp::phasor {
namespace {

// The phase advances before it is output, so the first sample after the phase was set shows
// one step already. The wrap moves by at most one cycle each way per sample and leaves exactly
// 0 and exactly one cycle alone: a step of more than a cycle drifts out of range, visibly.
inline double advance(double p, double s) {
  p = p + s;
  if (p < 0.0) p = p + kCycle;
  if (p > kCycle) p = p - kCycle;
  return p;
}

}  // namespace

t_int* perform_signal(t_int* w) {
  Record* x = perform_record<Record>(w, 1);
  const float* frequency = perform_vector(w, 2);
  const float* frequency_hires = perform_vector(w, 3);
  float* out = perform_vector(w, 4);
  float* out_hires = perform_vector(w, 5);
  const int32_t n = perform_count(w, 6);
  if (x->header.z_disabled) return w + 7;

  const double step_per_hz = x->phase_step_per_hz;
  double p = x->phase;
  for (int32_t i = 0; i < n; ++i) {
    const double s = join(frequency[i], frequency_hires[i]) * step_per_hz;
    p = advance(p, s);
    split(p * kCycleReciprocal, out, out_hires, i);
  }
  x->phase = p;
  return w + 7;
}

t_int* perform_scalar(t_int* w) {
  Record* x = perform_record<Record>(w, 1);
  float* out = perform_vector(w, 2);
  float* out_hires = perform_vector(w, 3);
  const int32_t n = perform_count(w, 4);
  if (x->header.z_disabled) return w + 5;

  const double s = x->frequency * x->phase_step_per_hz;
  double p = x->phase;
  for (int32_t i = 0; i < n; ++i) {
    p = advance(p, s);
    split(p * kCycleReciprocal, out, out_hires, i);
  }
  x->phase = p;
  return w + 5;
}

}  // namespace dp::phasor
