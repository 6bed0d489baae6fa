#include "count.h"

#include "hires.h"
#include "skeleton.h"

namespace dp::count {

t_int* perform_scalar(t_int* w) {
  float* out = perform_vector(w, 1);
  float* out_hires = perform_vector(w, 2);
  Record* x = perform_record<Record>(w, 3);
  const int32_t n = perform_count(w, 4);
  if (x->header.z_disabled) return w + 5;

  const double start = x->start_value;
  if (x->stopped) {
    // A stopped counter shows where it would start, not where it stopped.
    for (int32_t i = 0; i < n; ++i) split(start, out, out_hires, i);
    return w + 5;
  }
  const double maximum = x->maximum;
  double c = x->count;
  if (x->restart_pending) {
    c = start;
    x->restart_pending = 0;
  }
  for (int32_t i = 0; i < n; ++i) {
    split(c, out, out_hires, i);
    c = c + 1.0;
    // The maximum is never output. A NaN count or maximum fails the test and counts on.
    if (maximum != 0.0 && c >= maximum) c = start;
  }
  x->count = c;
  return w + 5;
}

}  // namespace dp::count
