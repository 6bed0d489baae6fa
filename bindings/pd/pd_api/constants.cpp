// Numbers at the signal inlets of an object without number handlers (dp.sqrt~, dp.rampsmooth~,
// the index inlets of dp.index~) act as constant signals there, as they do for Pd's own signal
// objects: the last number sent to an inlet is what the object reads there every vector while
// nothing is connected to it. 0 until a number comes.
#include "box.h"

namespace dppd::pd {
namespace {

// The vector is the box's own and nothing else writes it, so it is written only when the number
// changes (or for a new chain): a fill every vector would cost the object its loads, which wait
// for the fill's stores to land.
template <typename Sample>
t_int* fill_constant(t_int* w) {
  auto* constant = reinterpret_cast<Box::Constant*>(w[1]);
  const t_float value = constant->value;
  if (!constant->written || !(value == constant->filled)) {
    auto* out = reinterpret_cast<Sample*>(w[2]);
    const int n = static_cast<int>(w[3]);
    for (int i = 0; i < n; ++i) out[i] = static_cast<Sample>(value);
    constant->filled = value;
    constant->written = true;
  }
  return w + 4;
}

template <typename Sample>
void add_fill(Box* box, int k, Sample* vector, int n) {
  box->constants[k].written = false;  // a new vector, for the chain being built
  dsp_add(fill_constant<Sample>, 3, &box->constants[k], vector, static_cast<t_int>(n));
}

}  // namespace

void make_constants(Box* box, int count) {
  box->constant_count = count;
  box->constants =
      static_cast<Box::Constant*>(getbytes(sizeof(Box::Constant) * static_cast<size_t>(count)));
}

void free_constants(Box* box) {
  if (box->constants)
    freebytes(box->constants, sizeof(Box::Constant) * static_cast<size_t>(box->constant_count));
  box->constants = nullptr;
  box->constant_count = 0;
}

void set_signal_constant(void* opaque, int inlet, double value) {
  auto* box = static_cast<Box*>(opaque);
  if (box && box->constants && inlet >= 0 && inlet < box->constant_count)
    box->constants[inlet].value = static_cast<t_float>(value);
}

void add_constant_fill(Box* box, int k, float* vector, int n) { add_fill(box, k, vector, n); }

#if PD_FLOATSIZE == 64
void add_constant_fill(Box* box, int k, t_sample* vector, int n) { add_fill(box, k, vector, n); }
#endif

}  // namespace dppd::pd
