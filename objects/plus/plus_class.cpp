// The class of dp.plus~ (A + B).
#include "binary_operators_class.h"
#include "plus.h"

using dp::plus::Record;

static t_class* the_class;

static void* new_object(double scalar) {
  return dp::binary_operators::new_object(the_class, scalar);
}

static void dsp(Record* x, t_signal** sp, int16_t* count) {
  // With inlet 0 unconnected the same routine runs, fed with the B pair.
  dp::binary_operators::dsp(
      x, sp, count,
      {DP_CHOSEN_CLONE(dp::plus::perform_signal), DP_CHOSEN_CLONE(dp::plus::perform_scalar),
       DP_CHOSEN_CLONE(dp::plus::perform_scalar), DP_CHOSEN_CLONE(dp::plus::perform_signal_plain),
       DP_CHOSEN_CLONE(dp::plus::perform_scalar_plain),
       DP_CHOSEN_CLONE(dp::plus::perform_scalar_plain)});
}

// The number handlers are the shared ones: any inlet sets the scalar.

// The hi-res inlets' texts end with a blank, unlike those of the other four operators.
static const char* const inlet_texts[] = {
    "(signal/float) Value A Input",
    "(signal) Value A Hi-Res Input ",
    "(signal/float) Value B Input",
    "(signal) Value B Hi-Res Input ",
};
static const char* const outlet_texts[] = {
    "(signal) Addition Result",
    "(signal) Add Hi-Res Output",
};

static void assist(Record*, void*, int32_t which, int32_t index, char* text) {
  dp::assist_from_tables(which, index, text, inlet_texts, outlet_texts);
}

DP_PLUGIN_MAIN {
  dp::binary_operators::register_class(&the_class, reinterpret_cast<method>(new_object),
                                       reinterpret_cast<method>(dsp),
                                       reinterpret_cast<method>(assist));
  return 0;
}
