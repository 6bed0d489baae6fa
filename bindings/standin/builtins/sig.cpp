// sig~: a constant signal. It sends its creation argument, then each number it receives, on
// every sample; a signal connected to its inlet passes through instead, as in the real host.
#include <atomic>

#include "../runtime.h"
#include "skeleton.h"

namespace {

struct Sig {
  t_pxobject header;
  float value;  // float32, as the host's own signal values are; set by the float handler
};

// The handler may run on the message thread while the perform routine runs: relaxed atomic
// access, which costs nothing on x86-64.
float load_value(const Sig* x) {
  return std::atomic_ref<float>(const_cast<float&>(x->value)).load(std::memory_order_relaxed);
}

t_class* the_class;

void* sig_new(double value) {
  auto* x = static_cast<Sig*>(newobject(the_class));
  z_dsp_setup(&x->header, 1);
  outlet_new(x, "signal");
  x->value = static_cast<float>(value);
  return x;
}

t_int* sig_perform_scalar(t_int* w) {
  const auto* x = dp::perform_record<Sig>(w, 1);
  float* out = dp::perform_vector(w, 2);
  const int32_t n = dp::perform_count(w, 3);
  if (x->header.z_disabled) return w + 4;
  const float value = load_value(x);
  for (int32_t i = 0; i < n; ++i) out[i] = value;
  return w + 4;
}

t_int* sig_perform_signal(t_int* w) {
  const auto* x = dp::perform_record<Sig>(w, 1);
  const float* in = dp::perform_vector(w, 2);
  float* out = dp::perform_vector(w, 3);
  const int32_t n = dp::perform_count(w, 4);
  if (x->header.z_disabled) return w + 5;
  for (int32_t i = 0; i < n; ++i) out[i] = in[i];
  return w + 5;
}

void sig_dsp(Sig* x, t_signal** sp, int16_t* count) {
  if (count[0])
    dsp_add(sig_perform_signal, 4, x, sp[0]->s_vec, sp[1]->s_vec, static_cast<t_int>(sp[0]->s_n));
  else
    dsp_add(sig_perform_scalar, 3, x, sp[1]->s_vec, static_cast<t_int>(sp[0]->s_n));
}

void sig_float(Sig* x, double value) {
  std::atomic_ref<float>(x->value).store(static_cast<float>(value), std::memory_order_relaxed);
}

void sig_assist(Sig*, void*, int32_t which, int32_t index, char* text) {
  static const char* const inlets[] = {"(signal/float) Value to output"};
  static const char* const outlets[] = {"(signal) Constant value, or the input signal"};
  dp::assist_from_tables(which, index, text, inlets, outlets);
}

void sig_main() {
  setup(&the_class, reinterpret_cast<method>(sig_new), reinterpret_cast<method>(z_dsp_free),
        sizeof(Sig), nullptr, A_DEFFLOAT, 0);
  addmess(reinterpret_cast<method>(sig_dsp), "dsp", A_CANT, 0);
  addfloat(reinterpret_cast<method>(sig_float));
  addmess(reinterpret_cast<method>(sig_assist), "assist", A_CANT, 0);
  z_add_signalmethod();
}

const bool registered = (standin::register_host_class("sig~", sig_main), true);

}  // namespace
