#include "biquad.h"

#include <algorithm>

#include "hires.h"
#include "shared_field.h"
#include "shared_request.h"
#include "skeleton.h"

namespace dp::biquad {

namespace {

// Signal-borne coefficients are joined a block at a time into local arrays, with the inputs and
// the feed-forward sums, in loops that vectorise; the recursion then runs over the block and
// tests no connections. 64 samples keep the arrays (3.5 KiB) on the stack and in the
// first-level cache.
constexpr int32_t block_size = 64;
constexpr int coefficient_count = 5;

// One output sample is summed left to right, ((((a0·x + a1·x1) + a2·x2) − b1·y1) − b2·y2), and
// flushed. The feed-forward part is the first three terms.
DP_PERFORM_BODY double feed_forward(double a0, double a1, double a2, double in, double x1,
                                    double x2) {
  return a0 * in + a1 * x1 + a2 * x2;
}

// The flush as a branch rather than a select, so the chain from one output to the next is a
// multiply and two subtractions. One unsigned compare of the magnitude's bits sends zeros,
// values below 2^-1021, from 2^1023 up, infinities and NaNs to flush_denormal, which decides;
// every other value passes as it is. Almost never taken, except on a silent filter, where it is
// always taken and as well predicted.
DP_PERFORM_BODY double feed_back(double forward, double b1, double b2, double y1, double y2) {
  const double y = forward - b1 * y1 - b2 * y2;
  constexpr uint64_t smallest_kept = 0x0020000000000000u;  // 2^-1021
  constexpr uint64_t kept_span = 0x7FE0000000000000u - smallest_kept;
  const uint64_t magnitude = bits_of(y) & 0x7FFFFFFFFFFFFFFFu;
  if (__builtin_expect(magnitude - smallest_kept >= kept_span, 0)) return flush_denormal(y);
  return y;
}

// The filter's history, in registers for the length of a vector.
struct History {
  double x1, x2, y1, y2;
};

inline History starting_history(Record* x) {
  // A "clear" sent while the last vector ran zeroed the record before that vector wrote its
  // history back; the request it raised clears the history now.
  if (take_request(x->clear_requested)) return {0.0, 0.0, 0.0, 0.0};
  return {load_shared(x->x1), load_shared(x->x2), load_shared(x->y1), load_shared(x->y2)};
}

inline void store_history(Record* x, const History& h) {
  store_shared(x->x1, h.x1);
  store_shared(x->x2, h.x2);
  store_shared(x->y1, h.y1);
  store_shared(x->y2, h.y2);
}

// The coefficients of every sample: the record's.
struct FixedCoefficients {
  double a0_, a1_, a2_, b1_, b2_;
  double a0(int32_t) const { return a0_; }
  double a1(int32_t) const { return a1_; }
  double a2(int32_t) const { return a2_; }
  double b1(int32_t) const { return b1_; }
  double b2(int32_t) const { return b2_; }
};

// The coefficients of sample i of a block, joined or filled beforehand.
struct BlockCoefficients {
  const double (&block)[coefficient_count][block_size];
  double a0(int32_t i) const { return block[0][i]; }
  double a1(int32_t i) const { return block[1][i]; }
  double a2(int32_t i) const { return block[2][i]; }
  double b1(int32_t i) const { return block[3][i]; }
  double b2(int32_t i) const { return block[4][i]; }
};

// Filters samples [0, length) of the vectors, with the coefficients of sample i given by
// c.a0(i) ... c.b2(i). One pass: the joins, feed-forward sums and splits
// do not depend on the recursion and run in the time its chain leaves free. Two samples a turn,
// so that the histories swap roles instead of being copied. Sample i is read before it is
// written, which stays right if the host lends an inlet's vector to an outlet.
template <typename Coefficients>
DP_PERFORM_BODY void filter(const float* in_plain, const float* in_hires, float* out_plain,
                            float* out_hires, int32_t length, const Coefficients& c, History& h) {
  double x1 = h.x1, x2 = h.x2, y1 = h.y1, y2 = h.y2;
  auto output = [&c](int32_t i, double in, double in1, double in2, double out1, double out2) {
    return feed_back(feed_forward(c.a0(i), c.a1(i), c.a2(i), in, in1, in2), c.b1(i), c.b2(i), out1,
                     out2);
  };
  int32_t i = 0;
  for (; i + 1 < length; i += 2) {
    const double in0 = join(in_plain[i], in_hires[i]);
    const double out0 = output(i, in0, x1, x2, y1, y2);
    split(out0, out_plain, out_hires, i);
    const double in1 = join(in_plain[i + 1], in_hires[i + 1]);
    const double out1 = output(i + 1, in1, in0, x1, out0, y1);
    split(out1, out_plain, out_hires, i + 1);
    x2 = in0;
    x1 = in1;
    y2 = out0;
    y1 = out1;
  }
  if (i < length) {
    const double in0 = join(in_plain[i], in_hires[i]);
    const double out0 = output(i, in0, x1, x2, y1, y2);
    split(out0, out_plain, out_hires, i);
    x2 = x1;
    x1 = in0;
    y2 = y1;
    y1 = out0;
  }
  h = {x1, x2, y1, y2};
}

DP_PERFORM_BODY t_int* fixed_body(t_int* w) {
  const float* in_plain = perform_vector(w, 1);
  const float* in_hires = perform_vector(w, 2);
  float* out_plain = perform_vector(w, 3);
  float* out_hires = perform_vector(w, 4);
  Record* x = perform_record<Record>(w, 5);
  const int32_t n = perform_count(w, 6);

  const double a0 = load_shared(x->a0), a1 = load_shared(x->a1), a2 = load_shared(x->a2);
  const double b1 = load_shared(x->b1), b2 = load_shared(x->b2);
  History h = starting_history(x);
  filter(in_plain, in_hires, out_plain, out_hires, n, FixedCoefficients{a0, a1, a2, b1, b2}, h);
  store_history(x, h);
  return w + 7;
}

DP_PERFORM_BODY t_int* signal_coefficients_body(t_int* w) {
  const float* in_plain = perform_vector(w, 1);
  const float* in_hires = perform_vector(w, 2);
  float* out_plain = perform_vector(w, 3);
  float* out_hires = perform_vector(w, 4);
  Record* x = perform_record<Record>(w, 5);
  const int32_t n = perform_count(w, 6);

  const float* coefficient_plain[coefficient_count];
  const float* coefficient_hires[coefficient_count];
  for (int j = 0; j < coefficient_count; ++j) {
    coefficient_plain[j] = perform_vector(w, 7 + 2 * j);
    coefficient_hires[j] = perform_vector(w, 8 + 2 * j);
  }
  bool connected[coefficient_count];
  for (int j = 0; j < coefficient_count; ++j) connected[j] = x->coefficient_connected[j] != 0;
  const double stored[coefficient_count] = {load_shared(x->a0), load_shared(x->a1),
                                            load_shared(x->a2), load_shared(x->b1),
                                            load_shared(x->b2)};

  History h = starting_history(x);
  double block[coefficient_count][block_size];
  for (int32_t start = 0; start < n; start += block_size) {
    const int32_t length = std::min(block_size, n - start);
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
    // The inputs joined after the two before the block, and the feed-forward sums, vectorised;
    // then the recursion and the split.
    double xs[block_size + 2];
    xs[0] = h.x2;
    xs[1] = h.x1;
    for (int32_t i = 0; i < length; ++i) xs[i + 2] = join(in_plain[start + i], in_hires[start + i]);
    double forward[block_size];
    for (int32_t i = 0; i < length; ++i) {
      forward[i] = feed_forward(block[0][i], block[1][i], block[2][i], xs[i + 2], xs[i + 1], xs[i]);
    }
    double y1 = h.y1, y2 = h.y2;
    float* plain = out_plain + start;
    float* hires = out_hires + start;
    int32_t i = 0;
    for (; i + 1 < length; i += 2) {
      y2 = feed_back(forward[i], block[3][i], block[4][i], y1, y2);
      split(y2, plain, hires, i);
      y1 = feed_back(forward[i + 1], block[3][i + 1], block[4][i + 1], y2, y1);
      split(y1, plain, hires, i + 1);
    }
    if (i < length) {
      const double y = feed_back(forward[i], block[3][i], block[4][i], y1, y2);
      split(y, plain, hires, i);
      y2 = y1;
      y1 = y;
    }
    h = {xs[length + 1], xs[length], y1, y2};
  }
  store_history(x, h);
  return w + 17;
}

}  // namespace

DP_PERFORM_CLONES_UNLESS_DISABLED(perform_fixed, fixed_body, 5, 7)
DP_PERFORM_CLONES_UNLESS_DISABLED(perform_signal_coefficients, signal_coefficients_body, 5, 17)

}  // namespace dp::biquad
