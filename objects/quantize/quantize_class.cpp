/*
 * Registers the quantizing object with the host and ties its messages to the perform routines. The
 * host creates a record through quantize_new; each dsp call then picks one routine from the inlet
 * connections and hands it the record and the signal vectors. Numbers reach a running routine only
 * through the record's quantum field, which the handlers write with store_shared.
 */
#include "host.h"
#include "quantize.h"
#include "shared_field.h"
#include "skeleton.h"

using dp::quantize::Record;

static t_class* the_class;

static void* quantize_new(double quantum) {
  auto* x = static_cast<Record*>(newobject(the_class));
  z_dsp_setup(&x->header, 4);
  outlet_new(x, "signal");
  outlet_new(x, "signal");
  // Stored as given, with no lower limit: a missing argument arrives as 0, which is within the
  // threshold, so samples pass through unchanged.
  x->quantum = quantum;
  return x;
}

// Only the plain inlets' flags count: without an input signal the quantum pair itself is cut to
// multiples of `quantum`; with both, the input is cut by the quantum signal sample by sample.
static void quantize_dsp(Record* x, t_signal** sp, int16_t* count) {
  const t_int n = static_cast<t_int>(sp[0]->s_n);
  // With a stored quantum of 5 and a signal of 12 at inlet 2 alone, the output is 10.
  if (!count[0]) {
    dsp_add(DP_CHOSEN_CLONE(dp::quantize::perform_scalar), 6, x, dp::vector_of(sp, 2),
            dp::vector_of(sp, 3), dp::vector_of(sp, 4), dp::vector_of(sp, 5), n);
  } else if (count[2]) {
    // Eight arguments follow the routine's own slot, which is why signal_body returns w + 9: the
    // count, the list and that return must change together.
    dsp_add(DP_CHOSEN_CLONE(dp::quantize::perform_signal), 8, x, dp::vector_of(sp, 0),
            dp::vector_of(sp, 1), dp::vector_of(sp, 2), dp::vector_of(sp, 3), dp::vector_of(sp, 4),
            dp::vector_of(sp, 5), n);
  } else {
    dsp_add(DP_CHOSEN_CLONE(dp::quantize::perform_scalar), 6, x, dp::vector_of(sp, 0),
            dp::vector_of(sp, 1), dp::vector_of(sp, 4), dp::vector_of(sp, 5), n);
  }
}

// A number at any inlet, hi-res inlets included, sets the quantum.
static void quantize_float(Record* x, double value) { dp::store_shared(x->quantum, value); }

static void quantize_int(Record* x, int32_t value) {
  dp::store_shared(x->quantum, static_cast<double>(value));
}

static void quantize_assist(Record*, void*, int32_t which, int32_t index, char* text) {
  static const char* const inlets[] = {"(signal) Input", "(signal) Hi-Res Input",
                                       "(signal) Quantize to nearest multiple of",
                                       "(signal) Hi-Res Quantize"};
  static const char* const outlets[] = {"(signal) Output", "(signal) Hi-Res Output"};
  dp::assist_from_tables(which, index, text, inlets, outlets);
}

DP_PLUGIN_MAIN {
  setup(&the_class, reinterpret_cast<method>(quantize_new), reinterpret_cast<method>(z_dsp_free),
        static_cast<int32_t>(sizeof(Record)), nullptr, A_DEFFLOAT, 0);
  addmess(reinterpret_cast<method>(quantize_dsp), "dsp", A_CANT, 0);
  addfloat(reinterpret_cast<method>(quantize_float));
  addint(reinterpret_cast<method>(quantize_int));
  addmess(reinterpret_cast<method>(quantize_assist), "assist", A_CANT, 0);
  z_add_signalmethod();
  return 0;
}
