// The class code the five binary operators share: creation, the dsp method, the number
// handlers and the registration. Each plug-in adds its perform routines and its help texts.
#pragma once

#include <cstdint>

#include "binary_operators.h"
#include "host.h"
#include "skeleton.h"

namespace dp::binary_operators {

// The perform routines of one object, as the dsp method chooses among them.
struct Variants {
  t_perfroutine signal;       // A op B
  t_perfroutine scalar;       // A op scalar, fed with the A pair
  t_perfroutine scalar_left;  // scalar op B, fed with the B pair
  // The same where the operands' hi-res inlets have no connection.
  t_perfroutine signal_plain;
  t_perfroutine scalar_plain;
  t_perfroutine scalar_left_plain;
};

// Inlet help texts of dp.minus~, dp.times~, dp.div~ and dp.pow~ (dp.plus~'s hi-res texts end
// with a blank and are its own).
inline constexpr const char* inlet_texts[] = {
    "(signal/float) Value A Input",
    "(signal) Value A Hi-Res Input",
    "(signal/float) Value B Input",
    "(signal) Value B Hi-Res Input",
};

// Four signal inlets (A plain, A hi-res, B plain, B hi-res), two signal outlets (plain, hi-res),
// and the creation argument (0 when absent) as the scalar.
inline void* new_object(t_class* the_class, double scalar) {
  auto* x = static_cast<Record*>(newobject(the_class));
  z_dsp_setup(&x->header, 4);
  outlet_new(x, "signal");  // hi-res result: outlets are made right to left
  outlet_new(x, "signal");  // plain result
  x->scalar = scalar;
  return x;
}

// The two-operand connection rule: only the plain inlets' flags (0 and 2) count. Unconnected
// hi-res inlets hold zeros: where every operand's hi-res inlet is unconnected, a _plain variant,
// which reads none, takes the same zeros as given.
inline void dsp(Record* x, t_signal** sp, const int16_t* count, const Variants& variants) {
  const t_int n = static_cast<t_int>(sp[0]->s_n);
  float* const a_plain = vector_of(sp, 0);
  float* const a_hires = vector_of(sp, 1);
  float* const b_plain = vector_of(sp, 2);
  float* const b_hires = vector_of(sp, 3);
  float* const out_plain = vector_of(sp, 4);
  float* const out_hires = vector_of(sp, 5);
  const bool a_plain_only = !count[1], b_plain_only = !count[3];
  if (!count[0]) {
    dsp_add(b_plain_only ? variants.scalar_left_plain : variants.scalar_left, scalar_argument_count,
            x, b_plain, b_hires, out_plain, out_hires, n);
  } else if (count[2]) {
    dsp_add(a_plain_only && b_plain_only ? variants.signal_plain : variants.signal,
            signal_argument_count, x, a_plain, a_hires, b_plain, b_hires, out_plain, out_hires, n);
  } else {
    dsp_add(a_plain_only ? variants.scalar_plain : variants.scalar, scalar_argument_count, x,
            a_plain, a_hires, out_plain, out_hires, n);
  }
}

// A number at any of the four inlets, hi-res inlets included, sets the one scalar; the handlers
// do not ask which inlet it came in by.
inline void set_float(Record* x, double value) { store_shared(x->scalar, value); }
inline void set_int(Record* x, int32_t value) {
  store_shared(x->scalar, static_cast<double>(value));
}

// main's registration, the same order for all five: setup (one number argument, default 0; the
// host's z_dsp_free as free method), signal class, "dsp", float, int, "assist".
inline void register_class(t_class** the_class, method new_method, method dsp_method,
                           method assist_method) {
  setup(the_class, new_method, reinterpret_cast<method>(z_dsp_free),
        static_cast<int32_t>(sizeof(Record)), nullptr, A_DEFFLOAT, 0);
  z_add_signalmethod();
  addmess(dsp_method, "dsp", A_CANT, 0);
  addfloat(reinterpret_cast<method>(set_float));
  addint(reinterpret_cast<method>(set_int));
  addmess(assist_method, "assist", A_CANT, 0);
}

}  // namespace dp::binary_operators
