// The class of dp.pow~ (A to the power B).
#include "binary_operators_class.h"
#include "pow.h"

using dp::pow::Record;

static t_class* the_class;

static void* new_object(double scalar) {
  return dp::binary_operators::new_object(the_class, scalar);
}

static void dsp(Record* x, t_signal** sp, int16_t* count) {
  // The routines are told apart by position alone: three general ones, then their plain
  // counterparts in the same order. Power needs the left variant because its operands cannot be
  // swapped: 2 to the power 3 is 8, but 3 to the power 2 is 9.
  dp::binary_operators::dsp(
      x, sp, count,
      {DP_CHOSEN_CLONE(dp::pow::perform_signal), DP_CHOSEN_CLONE(dp::pow::perform_scalar),
       DP_CHOSEN_CLONE(dp::pow::perform_scalar_left),
       DP_CHOSEN_CLONE(dp::pow::perform_signal_plain),
       DP_CHOSEN_CLONE(dp::pow::perform_scalar_plain),
       DP_CHOSEN_CLONE(dp::pow::perform_scalar_left_plain)});
}

// The number handlers are the shared ones: any inlet sets the scalar.

static const char* const outlet_texts[] = {
    "(signal) Pow Result",
    "(signal) Pow Hi-Res Output",
};

static void assist(Record*, void*, int32_t which, int32_t index, char* text) {
  dp::assist_from_tables(which, index, text, dp::binary_operators::inlet_texts, outlet_texts);
}

// The casts to method drop the parameter lists, so the compiler no longer checks the handlers'
// signatures here.
DP_PLUGIN_MAIN {
  dp::binary_operators::register_class(&the_class, reinterpret_cast<method>(new_object),
                                       reinterpret_cast<method>(dsp),
                                       reinterpret_cast<method>(assist));
  return 0;
}
