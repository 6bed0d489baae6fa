#include "phasor.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "hires.h"
#include "shared_field.h"
#include "skeleton.h"

namespace dp::phasor {
namespace {

// The phase is a serial sum; it runs into this many doubles at a time, and a second loop, free
// of the chain, scales and splits them into the pair.
constexpr int32_t block_size = 32;
// Vectors up to this size run in one pass, each phase split as it is found: in two passes a
// short vector waits for the phases stored one at a time to be read back as a vector, which
// costs more than the split loop saves.
constexpr int32_t short_vector = 16;

// The phase advances before it is output, so the first sample after the phase was set shows
// one step already. The wrap moves by at most one cycle each way per sample and leaves exactly
// 0 and exactly one cycle alone: a step of more than a cycle drifts out of range, visibly.
// One test on the bits sends every phase outside 0 to one cycle (a negative one, -0 and NaN
// included) to the exact tests: the wraps are rare and the branch well predicted, so the chain
// from one phase to the next is the add alone.
[[gnu::always_inline]] inline double advance(double p, double s) {
  p = p + s;
  if (__builtin_expect(bits_of(p) > bits_of(kCycle), 0)) {
    if (p < 0.0) return p + kCycle;
    if (p > kCycle) return p - kCycle;
  }
  return p;
}

// The phases of one block, each written over the step it was advanced by. Unrolled so that the
// loop's own instructions do not outnumber the chain's.
DP_PERFORM_BODY double advance_block(double p, double* steps_then_phases, int32_t length) {
#pragma GCC unroll 4
  for (int32_t i = 0; i < length; ++i) steps_then_phases[i] = p = advance(p, steps_then_phases[i]);
  return p;
}

DP_PERFORM_BODY double advance_block(double p, double step, double* phases, int32_t length) {
#pragma GCC unroll 4
  for (int32_t i = 0; i < length; ++i) phases[i] = p = advance(p, step);
  return p;
}

DP_PERFORM_BODY void split_phases(const double* phases, float* out, float* out_hires,
                                  int32_t length) {
  for (int32_t i = 0; i < length; ++i) split(phases[i] * kCycleReciprocal, out, out_hires, i);
}

// The phase a vector starts from: the one a phase message asked for since the last vector, if
// any. A phase that is not finite (a NaN or infinite frequency sample, or a phase message of
// NaN or an infinity) starts again from 0, so one bad sample spoils at most the rest of its
// vector.
inline double starting_phase(Record* x) {
  double p = x->phase;
  std::atomic_ref<uint64_t> request(x->phase_request);
  if (request.load(std::memory_order_relaxed) != 0) {
    p = decode_phase_request(request.exchange(0, std::memory_order_relaxed));
  }
  return std::isfinite(p) ? p : 0.0;
}

DP_PERFORM_BODY t_int* signal_body(t_int* w) {
  Record* x = perform_record<Record>(w, 1);
  const float* frequency = perform_vector(w, 2);
  const float* frequency_hires = perform_vector(w, 3);
  float* out = perform_vector(w, 4);
  float* out_hires = perform_vector(w, 5);
  const int32_t n = perform_count(w, 6);

  const double step_per_hz = x->phase_step_per_hz;
  double p = starting_phase(x);
  if (n <= short_vector) {
    int32_t i = 0;
    for (; i + 8 <= n; i += 8) {
      // The eight inputs are read before the eight outputs are written.
      double phases[8];
      for (int k = 0; k < 8; ++k) {
        phases[k] = p = advance(p, join(frequency[i + k], frequency_hires[i + k]) * step_per_hz);
      }
      split_eight(phases, kCycleReciprocal, out + i, out_hires + i);
    }
    for (; i < n; ++i) {
      p = advance(p, join(frequency[i], frequency_hires[i]) * step_per_hz);
      split(p * kCycleReciprocal, out, out_hires, i);
    }
    x->phase = p;
    return w + 7;
  }
  double block[block_size];
  for (int32_t start = 0; start < n; start += block_size) {
    const int32_t length = std::min(block_size, n - start);
    // Every input sample of the block is read before any output sample of it is written, which
    // stays right when the host lends an inlet's vector to an outlet.
    for (int32_t i = 0; i < length; ++i) {
      block[i] = join(frequency[start + i], frequency_hires[start + i]) * step_per_hz;
    }
    p = advance_block(p, block, length);
    split_phases(block, out + start, out_hires + start, length);
  }
  x->phase = p;
  return w + 7;
}

DP_PERFORM_BODY t_int* scalar_body(t_int* w) {
  Record* x = perform_record<Record>(w, 1);
  float* out = perform_vector(w, 2);
  float* out_hires = perform_vector(w, 3);
  const int32_t n = perform_count(w, 4);

  const double s = load_shared(x->frequency) * x->phase_step_per_hz;
  double p = starting_phase(x);
  if (n <= short_vector) {
    int32_t i = 0;
    for (; i + 8 <= n; i += 8) {
      double phases[8];
      for (int k = 0; k < 8; ++k) phases[k] = p = advance(p, s);
      split_eight(phases, kCycleReciprocal, out + i, out_hires + i);
    }
    for (; i < n; ++i) {
      p = advance(p, s);
      split(p * kCycleReciprocal, out, out_hires, i);
    }
    x->phase = p;
    return w + 5;
  }
  double block[block_size];
  for (int32_t start = 0; start < n; start += block_size) {
    const int32_t length = std::min(block_size, n - start);
    p = advance_block(p, s, block, length);
    split_phases(block, out + start, out_hires + start, length);
  }
  x->phase = p;
  return w + 5;
}

}  // namespace

DP_PERFORM_CLONES_UNLESS_DISABLED(perform_signal, signal_body, 1, 7)
DP_PERFORM_CLONES_UNLESS_DISABLED(perform_scalar, scalar_body, 1, 5)

}  // namespace dp::phasor
