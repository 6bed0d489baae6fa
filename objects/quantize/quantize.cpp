#include "quantize.h"

#include "clones.h"
#include "hires.h"
#include "shared_field.h"
#include "skeleton.h"

namespace dp::quantize {
namespace {

// Neither q > threshold nor -q > threshold: a tiny quantum, or NaN.
DP_PERFORM_BODY bool quantum_too_small(double q) { return !((q > kThreshold) | (-q > kThreshold)); }

// Whether a quotient's truncation toward zero fits a 32-bit integer; false for NaN. Outside it
// the sample passes through.
DP_PERFORM_BODY bool quotient_in_range(double r) {
  return (r < kRangeBound) & (r > kLowerRangeBound);
}

// Writes sample i: the whole part of r times q, split into a pair; or, when pass is set, the
// input halves copied as they are (no join and split, so a pair whose halves lie far apart
// keeps both).
template <int Level>
DP_PERFORM_BODY void store(bool pass, double r, double q, float plain, float hires, float* out,
                           float* out_hires, int32_t i) {
  float y_plain, y_hires;
  split(whole_part_at<Level>(r) * q, &y_plain, &y_hires, 0);
  out[i] = pass ? plain : y_plain;
  out_hires[i] = pass ? hires : y_hires;
}

template <int Level>
DP_PERFORM_BODY t_int* signal_body(t_int* w) {
  Record* x = perform_record<Record>(w, 1);
  const float* in = perform_vector(w, 2);
  const float* in_hires = perform_vector(w, 3);
  const float* quantum = perform_vector(w, 4);
  const float* quantum_hires = perform_vector(w, 5);
  float* out = perform_vector(w, 6);
  float* out_hires = perform_vector(w, 7);
  const int32_t n = perform_count(w, 8);
  if (x->header.z_disabled) return w + 9;

  for (int32_t i = 0; i < n; ++i) {
    const double q = join(quantum[i], quantum_hires[i]);
    const float plain = in[i];
    const float hires = in_hires[i];
    const bool tiny = quantum_too_small(q);
    // The quotient is a true division, so 49 / 49 is exactly 1. A passing quantum is replaced
    // by 1 only to keep the division clear of zero; its result is not used.
    const double r = join(plain, hires) / (tiny ? 1.0 : q);
    store<Level>(tiny | !quotient_in_range(r), r, q, plain, hires, out, out_hires, i);
  }
  return w + 9;
}

template <int Level>
DP_PERFORM_BODY t_int* scalar_body(t_int* w) {
  Record* x = perform_record<Record>(w, 1);
  const float* in = perform_vector(w, 2);
  const float* in_hires = perform_vector(w, 3);
  float* out = perform_vector(w, 4);
  float* out_hires = perform_vector(w, 5);
  const int32_t n = perform_count(w, 6);
  if (x->header.z_disabled) return w + 7;

  // Read once: a number that arrives during this vector counts from the next one.
  const double q = load_shared(x->quantum);
  if (quantum_too_small(q)) {
    for (int32_t i = 0; i < n; ++i) {
      out[i] = in[i];
      out_hires[i] = in_hires[i];
    }
    return w + 7;
  }
  // A product with the reciprocal, not a quotient: 49 * (1 / 49) is 0.9999999999999999, so 49
  // cut to multiples of 49 gives 0 here.
  const double reciprocal = 1.0 / q;
  for (int32_t i = 0; i < n; ++i) {
    const float plain = in[i];
    const float hires = in_hires[i];
    const double r = join(plain, hires) * reciprocal;
    store<Level>(!quotient_in_range(r), r, q, plain, hires, out, out_hires, i);
  }
  return w + 7;
}

}  // namespace

DP_PERFORM_CLONES_BY_LEVEL(perform_signal, signal_body)
DP_PERFORM_CLONES_BY_LEVEL(perform_scalar, scalar_body)

}  // namespace dp::quantize
