// The class of dp.biquad~: twelve signal inlets (the input pair, then the five coefficient
// pairs a0, a1, a2, b1, b2), two signal outlets (the output pair).
#include <algorithm>

#include "biquad.h"
#include "shared_field.h"
#include "shared_request.h"
#include "skeleton.h"

using dp::biquad::Record;

static t_class* the_class;

static void list(Record* x, t_symbol*, long argc, t_atom* argv);

static void clear(Record* x) {
  for (double* h : {&x->y1, &x->y2, &x->x1, &x->x2}) dp::store_shared(*h, 0.0);
  dp::raise_request(x->clear_requested);
}

static void* new_object(t_symbol*, long argc, t_atom* argv) {
  Record* x = static_cast<Record*>(newobject(the_class));
  z_dsp_setup(&x->header, 12);
  outlet_new(x, "signal");
  outlet_new(x, "signal");
  clear(x);
  x->a0 = x->a1 = x->a2 = x->b1 = x->b2 = 0.0;
  for (int16_t& flag : x->coefficient_connected) flag = 0;
  // The creation arguments are read exactly as a "list": the first five set a0 ... b2.
  list(x, nullptr, argc, argv);
  return x;
}

static void dsp(Record* x, t_signal** sp, int16_t* count) {
  // Every chain build starts the filter from rest.
  clear(x);
  bool any_connected = false;
  for (int j = 0; j < 5; ++j) {
    // Only the plain coefficient inlets (2, 4, 6, 8, 10) decide.
    x->coefficient_connected[j] = count[2 + 2 * j];
    any_connected = any_connected || count[2 + 2 * j] != 0;
  }
  const t_int n = static_cast<t_int>(sp[0]->s_n);
  if (any_connected) {
    dsp_add(DP_CHOSEN_CLONE(dp::biquad::perform_signal_coefficients), 16, sp[0]->s_vec,
            sp[1]->s_vec, sp[12]->s_vec, sp[13]->s_vec, x, n, sp[2]->s_vec, sp[3]->s_vec,
            sp[4]->s_vec, sp[5]->s_vec, sp[6]->s_vec, sp[7]->s_vec, sp[8]->s_vec, sp[9]->s_vec,
            sp[10]->s_vec, sp[11]->s_vec);
  } else {
    dsp_add(DP_CHOSEN_CLONE(dp::biquad::perform_fixed), 6, sp[0]->s_vec, sp[1]->s_vec,
            sp[12]->s_vec, sp[13]->s_vec, x, n);
  }
}

// A number into a plain coefficient inlet sets that coefficient; elsewhere it is ignored.
static void set_float(Record* x, double v) {
  switch (proxy_getinlet(reinterpret_cast<t_object*>(x))) {
    case 2:
      dp::store_shared(x->a0, v);
      break;
    case 4:
      dp::store_shared(x->a1, v);
      break;
    case 6:
      dp::store_shared(x->a2, v);
      break;
    case 8:
      dp::store_shared(x->b1, v);
      break;
    case 10:
      dp::store_shared(x->b2, v);
      break;
    default:
      break;
  }
}

static void set_int(Record* x, int32_t v) { set_float(x, static_cast<double>(v)); }

// The first five elements set a0, a1, a2, b1, b2 in turn; fewer set only the leading ones.
static void list(Record* x, t_symbol*, long argc, t_atom* argv) {
  double* const coefficients[5] = {&x->a0, &x->a1, &x->a2, &x->b1, &x->b2};
  const int32_t count = static_cast<int32_t>(std::clamp<long>(argc, 0, 5));
  for (int32_t i = 0; i < count; ++i) {
    dp::store_shared(*coefficients[i], static_cast<double>(atom_getfloatarg(i, count, argv)));
  }
}

// Clears the filter history; the coefficients stay.
static void assist(Record*, void*, int32_t which, int32_t index, char* text) {
  static const char* const inlets[] = {
      "(signal) Input",
      "(signal) Hi-Res Input",
      "(signal/float) Input Gain (FF Coefficient 0)",
      "(signal) Hi-Res Input Gain (FF Coefficient 0)",
      "(signal/float) FF Coefficient 1",
      "(signal) Hi-Res FF Coefficient 1",
      "(signal/float) FF Coefficient 2",
      "(signal) Hi-Res FF Coefficient 2",
      "(signal/float) FB Coefficient 1",
      "(signal) Hi-Res FB Coefficient 1",
      "(signal/float) FB Coefficient 2",
      "(signal) Hi-Res FB Coefficient 2",
  };
  static const char* const outlets[] = {"(signal) Output", "(signal) Hi-Res Output"};
  dp::assist_from_tables(which, index, text, inlets, outlets);
}

DP_PLUGIN_MAIN {
  setup(&the_class, reinterpret_cast<method>(new_object), reinterpret_cast<method>(z_dsp_free),
        static_cast<int32_t>(sizeof(Record)), nullptr, A_GIMME, 0);
  addmess(reinterpret_cast<method>(dsp), "dsp", A_CANT, 0);
  addmess(reinterpret_cast<method>(list), "list", A_GIMME, 0);
  addmess(reinterpret_cast<method>(clear), "clear", 0);
  addfloat(reinterpret_cast<method>(set_float));
  addint(reinterpret_cast<method>(set_int));
  addmess(reinterpret_cast<method>(assist), "assist", A_CANT, 0);
  z_add_signalmethod();
  return 0;
}
