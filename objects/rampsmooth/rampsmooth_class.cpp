/*
 * Registers the ramp smoother, sets up its record and puts its perform routine on the signal
 * chain. After creation the ramp state belongs to the perform routine; a "ramp" message only posts
 * a request, which that routine takes at the start of a vector.
 */
#include "host.h"
#include "rampsmooth.h"
#include "shared_field.h"
#include "shared_request.h"
#include "skeleton.h"

using dp::rampsmooth::Record;

static t_class* the_class;

static void* rampsmooth_new(int32_t length) {
  auto* x = static_cast<Record*>(newobject(the_class));
  z_dsp_setup(&x->header, 2);
  outlet_new(x, "signal");
  outlet_new(x, "signal");
  x->ramp_length = dp::rampsmooth::clamp_length(length);
  // The object starts settled at 0, so a first input of 1 with a length of 4 gives 0.25, 0.5, 0.75
  // and 1.
  x->steps_left = 0;
  x->step = 0.0;
  x->last_input = 0.0;
  x->smoothed = 0.0;
  x->reciprocal_length = 1.0 / x->ramp_length;
  x->requested_length = x->ramp_length;
  x->length_requested = 0;
  return x;
}

static void rampsmooth_dsp(Record* x, t_signal** sp, int16_t*) {
  dsp_add(DP_CHOSEN_CLONE(dp::rampsmooth::perform_signal), 6, x, dp::vector_of(sp, 0),
          dp::vector_of(sp, 1), dp::vector_of(sp, 2), dp::vector_of(sp, 3),
          static_cast<t_int>(sp[0]->s_n));
}

// A new length restarts the ramp at the next vector, from the current output toward the last
// input.
static void rampsmooth_ramp(Record* x, int32_t length) {
  // The length is stored before the flag is raised, so that a vector which takes the request finds
  // the new length. Of several messages between two vectors, the last one counts.
  dp::store_shared(x->requested_length, dp::rampsmooth::clamp_length(length));
  dp::raise_request(x->length_requested);
}

static void rampsmooth_assist(Record*, void*, int32_t which, int32_t index, char* text) {
  static const char* const inlets[] = {"(signal/float) Input", "(signal) Hi-Res Input"};
  static const char* const outlets[] = {"(signal) Smoothed Result",
                                        "(signal) Smoothed Hi-Res Output"};
  dp::assist_from_tables(which, index, text, inlets, outlets);
}

// A missing creation argument arrives as 0 and is clamped to a ramp of one step.
DP_PLUGIN_MAIN {
  setup(&the_class, reinterpret_cast<method>(rampsmooth_new), reinterpret_cast<method>(z_dsp_free),
        static_cast<int32_t>(sizeof(Record)), nullptr, A_DEFLONG, 0);
  z_add_signalmethod();
  addmess(reinterpret_cast<method>(rampsmooth_dsp), "dsp", A_CANT, 0);
  addmess(reinterpret_cast<method>(rampsmooth_ramp), "ramp", A_DEFLONG, 0);
  addmess(reinterpret_cast<method>(rampsmooth_assist), "assist", A_CANT, 0);
  return 0;
}
