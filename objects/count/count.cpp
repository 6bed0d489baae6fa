#include "count.h"

#include <algorithm>

#include "hires.h"
#include "shared_field.h"
#include "shared_request.h"
#include "skeleton.h"

namespace dp::count {
namespace {

// The count is a serial sum; it runs into this many doubles at a time, and a second loop
// splits them.
constexpr int32_t block_size = 32;
// Vectors up to this size run in one pass, each count split as it is made: in two passes a
// short vector waits for the counts stored one at a time to be read back as a vector, which
// costs more than the split loop saves.
constexpr int32_t short_vector = 16;

// The same as count_block below, split as it goes.
template <bool HasMaximum>
DP_PERFORM_BODY double count_short(double c, double start, double maximum, float* out,
                                   float* out_hires, int32_t n) {
  double next = c;
  int32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    double counts[8];
    for (int k = 0; k < 8; ++k) {
      counts[k] = next;
      next = next + 1.0;
    }
    split_eight(counts, out + i, out_hires + i);
  }
  for (; i < n; ++i) {
    split(next, out, out_hires, i);
    next = next + 1.0;
  }
  if (!HasMaximum || __builtin_expect(!(next >= maximum), 1)) return next;
  for (int32_t i = 0; i < n; ++i) {
    split(c, out, out_hires, i);
    c = c + 1.0;
    if (c >= maximum) c = start;
  }
  return c;
}

// The maximum is never output. A NaN count or maximum fails the test and counts on.
// Adding 1 never lowers a count, so when the last count of a block is still below the maximum,
// no count before it reached it: the block runs as a plain chain of adds first, and again with
// the test on every sample only when a reset falls inside it.
template <bool HasMaximum>
DP_PERFORM_BODY double count_block(double c, double start, double maximum, double* counts,
                                   int32_t length) {
  double next = c;
#pragma GCC unroll 4
  for (int32_t i = 0; i < length; ++i) {
    counts[i] = next;
    next = next + 1.0;
  }
  if (!HasMaximum || __builtin_expect(!(next >= maximum), 1)) return next;
  for (int32_t i = 0; i < length; ++i) {
    counts[i] = c;
    c = c + 1.0;
    if (c >= maximum) c = start;
  }
  return c;
}

DP_PERFORM_BODY t_int* scalar_body(t_int* w) {
  float* out = perform_vector(w, 1);
  float* out_hires = perform_vector(w, 2);
  Record* x = perform_record<Record>(w, 3);
  const int32_t n = perform_count(w, 4);

  // The restart is taken before the start and the maximum are read: a message that sets them
  // raises it after, so the values it set are the ones read here.
  if (load_shared(x->stopped)) {
    // A stopped counter shows where it would start, not where it stopped.
    const double start = load_shared(x->start_value);
    const float plain = static_cast<float>(start);
    std::fill(out, out + n, plain);
    std::fill(out_hires, out_hires + n, static_cast<float>(start - static_cast<double>(plain)));
    return w + 5;
  }
  const bool restart = take_request(x->restart_pending);
  const double start = load_shared(x->start_value);
  const double maximum = load_shared(x->maximum);
  double c = restart ? start : x->count;
  if (n <= short_vector) {
    c = maximum != 0.0 ? count_short<true>(c, start, maximum, out, out_hires, n)
                       : count_short<false>(c, start, maximum, out, out_hires, n);
    store_shared(x->count, c);
    return w + 5;
  }
  double block[block_size];
  for (int32_t from = 0; from < n; from += block_size) {
    const int32_t length = std::min(block_size, n - from);
    c = maximum != 0.0 ? count_block<true>(c, start, maximum, block, length)
                       : count_block<false>(c, start, maximum, block, length);
    float* plain = out + from;
    float* hires = out_hires + from;
    for (int32_t i = 0; i < length; ++i) split(block[i], plain, hires, i);
  }
  store_shared(x->count, c);
  return w + 5;
}

}  // namespace

DP_PERFORM_CLONES_UNLESS_DISABLED(perform_scalar, scalar_body, 3, 5)

}  // namespace dp::count
