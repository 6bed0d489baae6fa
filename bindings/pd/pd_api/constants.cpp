// Numbers at the signal inlets of an object without number handlers (dp.sqrt~, dp.rampsmooth~,
// the index inlets of dp.index~) act as constant signals there, as they do for Pd's own signal
// objects: the last number sent to an inlet is what the object reads there every vector while
// nothing is connected to it. 0 until a number comes.
#include "box.h"

namespace dppd::pd {
namespace {

// No routine in the chain writes the vector: a fill every vector would cost the object a call
// and its loads, which wait for the fill's stores to land.
void write(Box::Constant& c) {
  if (!c.vector) return;
  if (c.wide) {
    auto* out = static_cast<t_sample*>(c.vector);
    for (int i = 0; i < c.n; ++i) out[i] = static_cast<t_sample>(c.value);
  } else {
    auto* out = static_cast<float*>(c.vector);
    for (int i = 0; i < c.n; ++i) out[i] = static_cast<float>(c.value);
  }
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

void forget_constant_vectors(Box* box) {
  for (int k = 0; k < box->constant_count; ++k) box->constants[k].vector = nullptr;
}

void set_signal_constant(void* opaque, int inlet, double value) {
  auto* box = static_cast<Box*>(opaque);
  if (!box || !box->constants || inlet < 0 || inlet >= box->constant_count) return;
  box->constants[inlet].value = static_cast<t_float>(value);
  write(box->constants[inlet]);
}

void use_constant_vector(Box* box, int k, float* vector, int n) {
  box->constants[k].vector = vector;
  box->constants[k].n = n;
  box->constants[k].wide = false;
  write(box->constants[k]);
}

#if PD_FLOATSIZE == 64
void use_constant_vector(Box* box, int k, t_sample* vector, int n) {
  box->constants[k].vector = vector;
  box->constants[k].n = n;
  box->constants[k].wide = true;
  write(box->constants[k]);
}
#endif

}  // namespace dppd::pd
