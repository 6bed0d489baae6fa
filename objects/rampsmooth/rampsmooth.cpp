#include "rampsmooth.h"

#include <algorithm>
#include <cmath>

#include "hires.h"
#include "shared_field.h"
#include "shared_request.h"
#include "skeleton.h"

namespace dp::rampsmooth {
namespace {

// The smoothed value is a serial recurrence: the inputs are joined a block at a time, the
// recurrence runs over the block in place, and a second loop splits it.
constexpr int32_t block_size = 32;

// The state of the recurrence, in registers for the length of a vector.
struct State {
  int32_t steps_left;
  double step;
  double last_input;
  double smoothed;
};

// Starts a ramp of `length` steps toward the last input. A ramp that would start from an output
// that is not finite (after a NaN or infinite input) starts at the input instead: a ramp from
// there would be NaN all along, and an input that moves on every sample would restart it from
// NaN for good.
DP_PERFORM_BODY void start_ramp(State& s, int32_t length, double reciprocal_length) {
  if (std::isfinite(s.smoothed)) {
    s.step = (s.last_input - s.smoothed) * reciprocal_length;
  } else {
    s.smoothed = s.last_input;
    s.step = 0;
  }
  s.steps_left = length;
}

// One sample of the recurrence: the output for input.
DP_PERFORM_BODY double smooth(State& s, int32_t ramp_length, double reciprocal_length,
                              double input) {
  // A NaN never equals the last input, so it restarts the ramp on every sample.
  if (!(input == s.last_input)) {
    s.last_input = input;
    start_ramp(s, ramp_length, reciprocal_length);
  }
  // The ramp arrives by accumulation on its last step (perhaps a few bits off); the sample
  // after it is the input exactly.
  if (s.steps_left != 0) {
    s.smoothed = s.smoothed + s.step;
    --s.steps_left;
  } else {
    s.smoothed = input;
  }
  return s.smoothed;
}

// Each joined input is replaced by its output.
DP_PERFORM_BODY void smooth_block(State& state, int32_t ramp_length, double reciprocal_length,
                                  double* inputs_then_outputs, int32_t length) {
  State s = state;
  for (int32_t i = 0; i < length; ++i) {
    inputs_then_outputs[i] =
        smooth(s, ramp_length, reciprocal_length, inputs_then_outputs[i]);
  }
  state = s;
}

// Vectors up to this size run in one pass, each sample joined, smoothed and split in turn: in
// blocks a short vector waits for the outputs stored one at a time to be read back as a
// vector, which costs more than the split loop saves. (Eight outputs split at once from
// registers measured slower in Pd at 8 samples, though faster called directly.)
constexpr int32_t short_vector = 16;

DP_PERFORM_BODY t_int* signal_body(t_int* w) {
  Record* x = perform_record<Record>(w, 1);
  const float* in = perform_vector(w, 2);
  const float* in_hires = perform_vector(w, 3);
  float* out = perform_vector(w, 4);
  float* out_hires = perform_vector(w, 5);
  const int32_t n = perform_count(w, 6);
  if (x->header.z_disabled) return w + 7;

  // Read and written back one field at a time: as a pair of neighbours, the step and the last
  // input were kept packed in one vector register, which put a shuffle on the chain.
  State s{load_shared(x->steps_left), load_shared(x->step), load_shared(x->last_input),
          load_shared(x->smoothed)};
  if (take_request(x->length_requested)) {
    // A new length restarts the ramp from the current output toward the last input.
    const int32_t length = load_shared(x->requested_length);
    x->ramp_length = length;
    x->reciprocal_length = 1.0 / length;
    start_ramp(s, length, x->reciprocal_length);
  }
  const int32_t ramp_length = x->ramp_length;
  const double reciprocal_length = x->reciprocal_length;

  if (n <= short_vector) {
    for (int32_t i = 0; i < n; ++i) {
      split(smooth(s, ramp_length, reciprocal_length, join(in[i], in_hires[i])), out, out_hires, i);
    }
  } else {
    double block[block_size];
    for (int32_t start = 0; start < n; start += block_size) {
      const int32_t length = std::min(block_size, n - start);
      // The whole block is read before any of it is written: an inlet's vector may be an
      // outlet's.
      for (int32_t i = 0; i < length; ++i) block[i] = join(in[start + i], in_hires[start + i]);
      smooth_block(s, ramp_length, reciprocal_length, block, length);
      float* plain = out + start;
      float* hires = out_hires + start;
      for (int32_t i = 0; i < length; ++i) split(block[i], plain, hires, i);
    }
  }
  store_shared(x->steps_left, s.steps_left);
  store_shared(x->step, s.step);
  store_shared(x->last_input, s.last_input);
  store_shared(x->smoothed, s.smoothed);
  return w + 7;
}

}  // namespace

DP_PERFORM_CLONES(perform_signal, signal_body)

}  // namespace dp::rampsmooth
