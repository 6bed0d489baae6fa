// ideal_ramp~: the serial chain of dp.line~ during a ramp and nothing else, for the side-by-side
// in Pd (bench/pd/cost.py): value += increment at every sample, in double, sent as a pair, in
// the loop shape that runs it fastest at each vector size. A
// list "destination time_ms" starts a ramp from the current value; no queue, no bang, no end.
#include "hires.h"
#include "ideal_loop.h"

namespace {

t_class* ramp_class;

struct Ramp {
  t_object obj;
  double value;
  double increment;
  double samples_per_ms;
};

[[gnu::always_inline]] inline t_int* ramp_body(t_int* w) {
  auto* x = reinterpret_cast<Ramp*>(w[1]);
  auto* out = reinterpret_cast<t_sample*>(w[2]);
  auto* out_hires = reinterpret_cast<t_sample*>(w[3]);
  const int n = static_cast<int>(w[4]);
  double value = x->value;
  const double increment = x->increment;
  // Short vectors in one pass, eight values split at once from registers; longer ones sum a block
  // of doubles, then split it, which leaves the chain alone in its loop.
  if (n <= 16) {
    int i = 0;
    for (; i + 8 <= n; i += 8) {
      double values[8];
      for (int k = 0; k < 8; ++k) {
        values[k] = value;
        value = value + increment;
      }
      dp::split_eight(values, out + i, out_hires + i);
    }
    for (; i < n; ++i) {
      ideal_split(value, out, out_hires, i);
      value = value + increment;
    }
  } else {
    double block[64];
    for (int start = 0; start < n; start += 64) {
      const int length = n - start < 64 ? n - start : 64;
      for (int i = 0; i < length; ++i) {
        block[i] = value;
        value = value + increment;
      }
      for (int i = 0; i < length; ++i) ideal_split(block[i], out + start, out_hires + start, i);
    }
  }
  x->value = value;
  return w + 5;
}

IDEAL_TARGET_V4 t_int* ramp_perform_v4(t_int* w) { return ramp_body(w); }
t_int* ramp_perform(t_int* w) { return ramp_body(w); }

void ramp_dsp(Ramp* x, t_signal** sp) {
  x->samples_per_ms = sp[0]->s_sr / 1000.0;
  dsp_add(ideal_has_v4() ? ramp_perform_v4 : ramp_perform, 4, x, sp[0]->s_vec, sp[1]->s_vec,
          static_cast<t_int>(sp[0]->s_n));
}

void ramp_list(Ramp* x, t_symbol*, int argc, t_atom* argv) {
  const double destination = atom_getfloatarg(0, argc, argv);
  double samples = atom_getfloatarg(1, argc, argv) * x->samples_per_ms;
  if (!(samples >= 1.0)) samples = 1.0;
  x->increment = (destination - x->value) / samples;
}

void* ramp_new() {
  auto* x = reinterpret_cast<Ramp*>(pd_new(ramp_class));
  x->value = x->increment = 0.0;
  x->samples_per_ms = 48.0;
  outlet_new(&x->obj, &s_signal);
  outlet_new(&x->obj, &s_signal);
  return x;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void ideal_ramp_tilde_setup() {
  ramp_class = class_new(gensym("ideal_ramp~"), reinterpret_cast<t_newmethod>(ramp_new), nullptr,
                         sizeof(Ramp), CLASS_DEFAULT, A_NULL);
  class_addmethod(ramp_class, reinterpret_cast<t_method>(ramp_dsp), gensym("dsp"), A_CANT, A_NULL);
  class_addlist(ramp_class, reinterpret_cast<t_method>(ramp_list));
}
