// ideal_biquad~: the recursion of dp.biquad~ with fixed coefficients and nothing else, for the
// side-by-side in Pd (bench/pd/cost.py), in the loop that runs it fastest (two samples a turn):
// the input joined with a hi-res half of zeros, the same sum
// in the same order with the same flush test on the output, the output split into a pair.
// Arguments: a0 a1 a2 b1 b2, as dp.biquad~ takes them.
#include "ideal_loop.h"

namespace {

t_class* biquad_class;

struct Biquad {
  t_object obj;
  t_float main_inlet_scalar;
  double a0, a1, a2, b1, b2;
  double x1, x2, y1, y2;
  // The hi-res input: zeros, read from memory as dp.biquad~ reads its unconnected hi-res inlet.
  t_sample* zeros;
  int zeros_n;
};

[[gnu::always_inline]] inline double flushed(double y) {
  constexpr uint64_t smallest_kept = 0x0020000000000000u;
  constexpr uint64_t kept_span = 0x7FE0000000000000u - smallest_kept;
  const uint64_t magnitude = ideal_bits(y) & 0x7FFFFFFFFFFFFFFFu;
  if (__builtin_expect(magnitude - smallest_kept >= kept_span, 0)) {
    const uint64_t e = ideal_bits(y) & 0x7FE0000000000000u;
    if ((e == 0 && y != 0.0) || e == 0x7FE0000000000000u) return 0.0;
  }
  return y;
}

[[gnu::always_inline]] inline t_int* biquad_body(t_int* w) {
  auto* x = reinterpret_cast<Biquad*>(w[1]);
  const auto* in = reinterpret_cast<const t_sample*>(w[2]);
  const auto* in_hires = reinterpret_cast<const t_sample*>(w[3]);
  auto* out = reinterpret_cast<t_sample*>(w[4]);
  auto* out_hires = reinterpret_cast<t_sample*>(w[5]);
  const int n = static_cast<int>(w[6]);
  const double a0 = x->a0, a1 = x->a1, a2 = x->a2, b1 = x->b1, b2 = x->b2;
  double x1 = x->x1, x2 = x->x2, y1 = x->y1, y2 = x->y2;
  auto output = [&](double in, double in1, double in2, double out1, double out2) {
    return flushed(a0 * in + a1 * in1 + a2 * in2 - b1 * out1 - b2 * out2);
  };
  // Two samples a turn, so that the histories swap roles instead of being copied.
  int i = 0;
  for (; i + 1 < n; i += 2) {
    const double in0 = ideal_join(in[i], in_hires[i]);
    const double out0 = output(in0, x1, x2, y1, y2);
    ideal_split(out0, out, out_hires, i);
    const double in1 = ideal_join(in[i + 1], in_hires[i + 1]);
    const double out1 = output(in1, in0, x1, out0, y1);
    ideal_split(out1, out, out_hires, i + 1);
    x2 = in0;
    x1 = in1;
    y2 = out0;
    y1 = out1;
  }
  if (i < n) {
    const double in0 = ideal_join(in[i], in_hires[i]);
    const double out0 = output(in0, x1, x2, y1, y2);
    ideal_split(out0, out, out_hires, i);
    x2 = x1;
    x1 = in0;
    y2 = y1;
    y1 = out0;
  }
  x->x1 = x1;
  x->x2 = x2;
  x->y1 = y1;
  x->y2 = y2;
  return w + 7;
}

IDEAL_TARGET_V4 t_int* biquad_perform_v4(t_int* w) { return biquad_body(w); }
t_int* biquad_perform(t_int* w) { return biquad_body(w); }

void biquad_dsp(Biquad* x, t_signal** sp) {
  const int n = sp[0]->s_n;
  if (n > x->zeros_n) {
    if (x->zeros) freebytes(x->zeros, sizeof(t_sample) * static_cast<size_t>(x->zeros_n));
    x->zeros = static_cast<t_sample*>(getbytes(sizeof(t_sample) * static_cast<size_t>(n)));
    x->zeros_n = n;
  }
  dsp_add(ideal_has_v4() ? biquad_perform_v4 : biquad_perform, 6, x, sp[0]->s_vec, x->zeros,
          sp[1]->s_vec, sp[2]->s_vec, static_cast<t_int>(n));
}

void* biquad_new(t_symbol*, int argc, t_atom* argv) {
  auto* x = reinterpret_cast<Biquad*>(pd_new(biquad_class));
  x->main_inlet_scalar = 0;
  x->a0 = atom_getfloatarg(0, argc, argv);
  x->a1 = atom_getfloatarg(1, argc, argv);
  x->a2 = atom_getfloatarg(2, argc, argv);
  x->b1 = atom_getfloatarg(3, argc, argv);
  x->b2 = atom_getfloatarg(4, argc, argv);
  x->x1 = x->x2 = x->y1 = x->y2 = 0.0;
  x->zeros = nullptr;
  x->zeros_n = 0;
  outlet_new(&x->obj, &s_signal);
  outlet_new(&x->obj, &s_signal);
  return x;
}

void biquad_free(Biquad* x) {
  if (x->zeros) freebytes(x->zeros, sizeof(t_sample) * static_cast<size_t>(x->zeros_n));
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void ideal_biquad_tilde_setup() {
  biquad_class = class_new(gensym("ideal_biquad~"), reinterpret_cast<t_newmethod>(biquad_new),
                           reinterpret_cast<t_method>(biquad_free), sizeof(Biquad), CLASS_DEFAULT,
                           A_GIMME, A_NULL);
  CLASS_MAINSIGNALIN(biquad_class, Biquad, main_inlet_scalar);
  class_addmethod(biquad_class, reinterpret_cast<t_method>(biquad_dsp), gensym("dsp"), A_CANT,
                  A_NULL);
}
