// phasor~: a ramp from 0 up to 1, frequency times a second. The left inlet is the frequency in
// Hz (a signal, or a number used while none is connected; the argument, default 0; negative
// runs down); a number at the right inlet sets the phase. Each sample sends the phase as a
// float32, then moves it on by frequency / sample rate, kept in double in [0, 1).
#include <atomic>
#include <cmath>

#include "box_output.h"
#include "skeleton.h"

namespace {

struct Phasor {
  t_pxobject header;
  float frequency;
  double phase;
  std::atomic<int32_t> phase_set;  // a phase from the right inlet waits here for the chain
  std::atomic<float> new_phase;
  double seconds_per_sample;
};

t_class* the_class;

// In [0, 1); a phase that is no longer finite (an infinite frequency) starts again at 0.
double wrapped(double p) { return std::isfinite(p) ? p - std::floor(p) : 0.0; }

t_int* phasor_perform(t_int* w) {
  auto* x = dp::perform_record<Phasor>(w, 1);
  const float* frequency = dp::perform_vector(w, 2);  // null: the number
  float* out = dp::perform_vector(w, 3);
  const int32_t n = dp::perform_count(w, 4);
  if (x->header.z_disabled) return w + 5;
  if (x->phase_set.exchange(0, std::memory_order_acquire))
    x->phase = wrapped(x->new_phase.load(std::memory_order_relaxed));
  const float fixed = std::atomic_ref<float>(x->frequency).load(std::memory_order_relaxed);
  double phase = x->phase;
  for (int32_t i = 0; i < n; ++i) {
    out[i] = static_cast<float>(phase);
    phase = wrapped(phase + (frequency ? frequency[i] : fixed) * x->seconds_per_sample);
  }
  x->phase = phase;
  return w + 5;
}

void phasor_dsp(Phasor* x, t_signal** sp, int16_t* count) {
  x->seconds_per_sample = 1.0 / sp[0]->s_sr;
  dsp_add(phasor_perform, 4, x, count[0] ? sp[0]->s_vec : nullptr, sp[2]->s_vec,
          static_cast<t_int>(sp[0]->s_n));
}

void* phasor_new(double frequency) {
  auto* x = static_cast<Phasor*>(newobject(the_class));
  if (!x) return nullptr;
  z_dsp_setup(&x->header, 2);
  outlet_new(x, "signal");
  x->frequency = static_cast<float>(frequency);
  x->seconds_per_sample = 1.0 / sys_getsr();
  return x;
}

void phasor_float(Phasor* x, double value) {
  if (proxy_getinlet(&x->header.z_ob) == 1) {
    x->new_phase.store(static_cast<float>(value), std::memory_order_relaxed);
    x->phase_set.store(1, std::memory_order_release);
  } else {
    std::atomic_ref<float>(x->frequency)
        .store(static_cast<float>(value), std::memory_order_relaxed);
  }
}

void phasor_assist(Phasor*, void*, int32_t which, int32_t index, char* text) {
  static const char* const inlets[] = {"(signal/float) Frequency in Hz", "(float) Phase, 0 to 1"};
  static const char* const outlets[] = {"(signal) Ramp from 0 to 1"};
  dp::assist_from_tables(which, index, text, inlets, outlets);
}

void phasor_main() {
  setup(&the_class, reinterpret_cast<method>(phasor_new), reinterpret_cast<method>(z_dsp_free),
        sizeof(Phasor), nullptr, A_DEFFLOAT, 0);
  addmess(reinterpret_cast<method>(phasor_dsp), "dsp", A_CANT, 0);
  addfloat(reinterpret_cast<method>(phasor_float));
  addmess(reinterpret_cast<method>(phasor_assist), "assist", A_CANT, 0);
  z_add_signalmethod();
}

}  // namespace

static const bool registered = (standin::register_host_class("phasor~", phasor_main), true);
