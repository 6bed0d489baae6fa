#include "biquad.h"

#include <algorithm>

#include "hires.h"
#include "skeleton.h"

namespace dp::biquad {

namespace {

// Signal-borne coefficients are joined a block at a time into local arrays before the
// recursion runs over the block, so the per-sample loop tests no connections. 64 samples keep
// the arrays (2.5 KiB) on the stack and in the first-level cache.
constexpr int32_t block_size = 64;
constexpr int coefficient_count = 5;

// One output sample, accumulated left to right: ((((a0·x + a1·x1) + a2·x2) − b1·y1) − b2·y2),
// flushed; the input and output histories move on by one.
inline double filter_sample(double a0, double a1, double a2, double b1, double b2, double in,
                            double& x1, double& x2, double& y1, double& y2) {
  const double y = flush_denormal(a0 * in + a1 * x1 + a2 * x2 - b1 * y1 - b2 * y2);
  x2 = x1;
  x1 = in;
  y2 = y1;
  y1 = y;
  return y;
}

}  // namespace

t_int* perform_fixed(t_int* w) {
  const float* in_plain = perform_vector(w, 1);
  const float* in_hires = perform_vector(w, 2);
  float* out_plain = perform_vector(w, 3);
  float* out_hires = perform_vector(w, 4);
  Record* x = perform_record<Record>(w, 5);
  const int32_t n = perform_count(w, 6);
  if (x->header.z_disabled) return w + 7;

  const double a0 = x->a0, a1 = x->a1, a2 = x->a2, b1 = x->b1, b2 = x->b2;
  double y1 = x->y1, y2 = x->y2, x1 = x->x1, x2 = x->x2;
  for (int32_t i = 0; i < n; ++i) {
    const double in = join(in_plain[i], in_hires[i]);
    split(filter_sample(a0, a1, a2, b1, b2, in, x1, x2, y1, y2), out_plain, out_hires, i);
  }
  x->y1 = y1;
  x->y2 = y2;
  x->x1 = x1;
  x->x2 = x2;
  return w + 7;
}

t_int* perform_signal_coefficients(t_int* w) {
  const float* in_plain = perform_vector(w, 1);
  const float* in_hires = perform_vector(w, 2);
  float* out_plain = perform_vector(w, 3);
  float* out_hires = perform_vector(w, 4);
  Record* x = perform_record<Record>(w, 5);
  const int32_t n = perform_count(w, 6);
  if (x->header.z_disabled) return w + 17;

  const float* coefficient_plain[coefficient_count];
  const float* coefficient_hires[coefficient_count];
  for (int j = 0; j < coefficient_count; ++j) {
    coefficient_plain[j] = perform_vector(w, 7 + 2 * j);
    coefficient_hires[j] = perform_vector(w, 8 + 2 * j);
  }
  bool connected[coefficient_count];
  for (int j = 0; j < coefficient_count; ++j) connected[j] = x->coefficient_connected[j] != 0;
  const double stored[coefficient_count] = {x->a0, x->a1, x->a2, x->b1, x->b2};

  double y1 = x->y1, y2 = x->y2, x1 = x->x1, x2 = x->x2;
  double block[coefficient_count][block_size];
  for (int32_t start = 0; start < n; start += block_size) {
    const int32_t length = std::min(block_size, n - start);
    // Every coefficient sample of the block is read before any output sample of it is
    // written, which stays right if the host lends an inlet's vector to an outlet.
    for (int j = 0; j < coefficient_count; ++j) {
      double* to = block[j];
      if (connected[j]) {
        const float* plain = coefficient_plain[j] + start;
        const float* hires = coefficient_hires[j] + start;
        for (int32_t i = 0; i < length; ++i) to[i] = join(plain[i], hires[i]);
      } else {
        std::fill(to, to + length, stored[j]);
      }
    }
    for (int32_t i = 0; i < length; ++i) {
      const int32_t at = start + i;
      const double in = join(in_plain[at], in_hires[at]);
      split(filter_sample(block[0][i], block[1][i], block[2][i], block[3][i], block[4][i], in, x1,
                          x2, y1, y2),
            out_plain, out_hires, at);
    }
  }
  x->y1 = y1;
  x->y2 = y2;
  x->x1 = x1;
  x->x2 = x2;
  return w + 17;
}

}  // namespace dp::biquad
