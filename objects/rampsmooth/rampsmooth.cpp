#include "rampsmooth.h"

#include "hires.h"
#include "skeleton.h"

namespace dp::rampsmooth {

t_int* perform_signal(t_int* w) {
  Record* x = perform_record<Record>(w, 1);
  const float* in = perform_vector(w, 2);
  const float* in_hires = perform_vector(w, 3);
  float* out = perform_vector(w, 4);
  float* out_hires = perform_vector(w, 5);
  const int32_t n = perform_count(w, 6);
  if (x->header.z_disabled) return w + 7;

  const int32_t ramp_length = x->ramp_length;
  const double reciprocal_length = x->reciprocal_length;
  int32_t steps_left = x->steps_left;
  double step = x->step;
  double last_input = x->last_input;
  double smoothed = x->smoothed;
  for (int32_t i = 0; i < n; ++i) {
    const double input = join(in[i], in_hires[i]);
    // A NaN never equals the last input, so it restarts the ramp on every sample.
    if (!(input == last_input)) {
      last_input = input;
      step = (input - smoothed) * reciprocal_length;
      steps_left = ramp_length;
    }
    // The ramp arrives by accumulation on its last step (perhaps a few bits off); the sample
    // after it is the input exactly.
    if (steps_left != 0) {
      smoothed = smoothed + step;
      --steps_left;
    } else {
      smoothed = input;
    }
    split(smoothed, out, out_hires, i);
  }
  x->last_input = last_input;
  x->steps_left = steps_left;
  x->smoothed = smoothed;
  x->step = step;
  return w + 7;
}

}  // namespace dp::rampsmooth
