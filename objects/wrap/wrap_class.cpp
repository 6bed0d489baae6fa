/*
 * Binds the wrapping routine to the host as an object class. Plugin start-up registers the
 * handlers, and creation gives a box its record, inlets and outlets. The dsp method stores the
 * connection flags and puts the routine on the signal chain, while number and mode messages only
 * write to the record, so they need no new chain.
 */
#include "host.h"
#include "shared_field.h"
#include "skeleton.h"
#include "wrap.h"

using dp::wrap::Record;

static t_class* the_class;

// A modulo of 0 as the creation argument (or none) means 1; one set later by a float stays 0.
static void* wrap_new(double modulo, int32_t mode) {
  // The divided pair is not set below: the routine relies on it starting as a matching 0 and 0.
  auto* x = static_cast<Record*>(newobject(the_class));
  z_dsp_setup(&x->header, 4);
  outlet_new(x, "signal");
  outlet_new(x, "signal");
  x->input_value = 0.0;
  x->modulo = modulo == 0.0 ? 1.0 : modulo;
  x->mode = mode;
  return x;
}

static void wrap_dsp(Record* x, t_signal** sp, int16_t* count) {
  dp::store_shared(x->input_connected, static_cast<int32_t>(count[0]));
  dp::store_shared(x->modulo_connected, static_cast<int32_t>(count[2]));
  // The 8 counts the arguments after it, which the routine reads as w[1] to w[8] before returning
  // w + 9.
  dsp_add(DP_CHOSEN_CLONE(dp::wrap::perform_signal), 8, x, dp::vector_of(sp, 0),
          dp::vector_of(sp, 1), dp::vector_of(sp, 2), dp::vector_of(sp, 3), dp::vector_of(sp, 4),
          dp::vector_of(sp, 5), static_cast<t_int>(sp[0]->s_n));
}

// Inlet 0 sets the input and inlet 2 the modulo (0 included); a number into a hi-res inlet is
// ignored.
static void wrap_float(Record* x, double value) {
  // A number is stored even while a signal feeds its inlet, and counts once that connection's flag
  // is 0.
  switch (proxy_getinlet(&x->header.z_ob)) {
    case 0:
      dp::store_shared(x->input_value, value);
      break;
    case 2:
      dp::store_shared(x->modulo, value);
      break;
    default:
      break;
  }
}

static void wrap_mode(Record* x, int32_t mode) { dp::store_shared(x->mode, mode); }

static void wrap_assist(Record*, void*, int32_t which, int32_t index, char* text) {
  static const char* const inlets[] = {"(signal) Input", "(signal) Hi-Res Input",
                                       "(signal/float) Modulo", "(signal) Hi-Res Modulo"};
  static const char* const outlets[] = {"(signal) Output", "(signal) Hi-Res Output"};
  dp::assist_from_tables(which, index, text, inlets, outlets);
}

// Omitted arguments arrive as 0, so a bare box gets modulo 1 and wraps.
DP_PLUGIN_MAIN {
  setup(&the_class, reinterpret_cast<method>(wrap_new), reinterpret_cast<method>(z_dsp_free),
        static_cast<int32_t>(sizeof(Record)), nullptr, A_DEFFLOAT, A_DEFLONG, 0);
  z_add_signalmethod();
  addmess(reinterpret_cast<method>(wrap_dsp), "dsp", A_CANT, 0);
  addfloat(reinterpret_cast<method>(wrap_float));
  addmess(reinterpret_cast<method>(wrap_assist), "assist", A_CANT, 0);
  addmess(reinterpret_cast<method>(wrap_mode), "mode", A_DEFLONG, 0);
  return 0;
}
