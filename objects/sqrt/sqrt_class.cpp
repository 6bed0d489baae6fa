#include "host.h"
#include "skeleton.h"
#include "sqrt.h"

using dp::sqrt::Record;

static t_class* the_class;

static void* sqrt_new() {
  auto* x = static_cast<Record*>(newobject(the_class));
  z_dsp_setup(&x->header, 2);
  outlet_new(x, "signal");
  outlet_new(x, "signal");
  return x;
}

// One routine whatever is connected: an unconnected inlet reads zeros, whose root is 0.
static void sqrt_dsp(Record* x, t_signal** sp, int16_t*) {
  dsp_add(DP_CHOSEN_CLONE(dp::sqrt::perform_signal), 6, x, dp::vector_of(sp, 0),
          dp::vector_of(sp, 1), dp::vector_of(sp, 2), dp::vector_of(sp, 3),
          static_cast<t_int>(sp[0]->s_n));
}

// Inlet 0 says "signal/float", but the object has no number handler: only signals reach it.
static void sqrt_assist(Record*, void*, int32_t which, int32_t index, char* text) {
  static const char* const inlets[] = {"(signal/float) Input", "(signal) Hi-Res Input"};
  static const char* const outlets[] = {"(signal) Sqrt Result", "(signal) Sqrt Hi-Res Output"};
  dp::assist_from_tables(which, index, text, inlets, outlets);
}

DP_PLUGIN_MAIN {
  setup(&the_class, reinterpret_cast<method>(sqrt_new), reinterpret_cast<method>(z_dsp_free),
        static_cast<int32_t>(sizeof(Record)), nullptr, 0);
  z_add_signalmethod();
  addmess(reinterpret_cast<method>(sqrt_dsp), "dsp", A_CANT, 0);
  addmess(reinterpret_cast<method>(sqrt_assist), "assist", A_CANT, 0);
  return 0;
}
