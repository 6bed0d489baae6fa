// Numbers at the signal inlets of an object without number handlers (dp.sqrt~, dp.rampsmooth~,
// the index inlets of dp.index~) act as constant signals there, as they do for Pd's own signal
// objects: the last number sent to an inlet is what the object reads there every vector while
// nothing is connected to it. 0 until a number comes.
#include "box.h"

namespace dppd::pd {
namespace {

template <typename Sample>
t_int* fill_constant(t_int* w) {
  const t_float value = *reinterpret_cast<const t_float*>(w[1]);
  auto* out = reinterpret_cast<Sample*>(w[2]);
  const int n = static_cast<int>(w[3]);
  for (int i = 0; i < n; ++i) out[i] = static_cast<Sample>(value);
  return w + 4;
}

}  // namespace

void make_constants(Box* box, int count) {
  box->constant_count = count;
  box->constants = static_cast<t_float*>(getbytes(sizeof(t_float) * static_cast<size_t>(count)));
}

void free_constants(Box* box) {
  if (box->constants)
    freebytes(box->constants, sizeof(t_float) * static_cast<size_t>(box->constant_count));
  box->constants = nullptr;
  box->constant_count = 0;
}

void set_signal_constant(void* opaque, int inlet, double value) {
  auto* box = static_cast<Box*>(opaque);
  if (box && box->constants && inlet >= 0 && inlet < box->constant_count)
    box->constants[inlet] = static_cast<t_float>(value);
}

void add_constant_fill(Box* box, int k, float* vector, int n) {
  dsp_add(fill_constant<float>, 3, box->constants + k, vector, static_cast<t_int>(n));
}

#if PD_FLOATSIZE == 64
void add_constant_fill(Box* box, int k, t_sample* vector, int n) {
  dsp_add(fill_constant<t_sample>, 3, box->constants + k, vector, static_cast<t_int>(n));
}
#endif

}  // namespace dppd::pd
