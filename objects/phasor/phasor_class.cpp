/*
 * Connects a 0-to-1 ramp oscillator to Max: creates the object, chooses its perform routine and
 * passes numbers on to it. phasor_dsp has to store the phase step for the sample rate before audio
 * runs, since phasor_new leaves it unset. After that, messages reach the running routine through
 * the Record, where phasor_float writes the frequency and the phase request with store_shared.
 */
#include "host.h"
#include "phasor.h"
#include "shared_field.h"
#include "skeleton.h"

using dp::phasor::Record;

static t_class* the_class;

static void* phasor_new(double frequency) {
  auto* x = static_cast<Record*>(newobject(the_class));
  z_dsp_setup(&x->header, 3);
  outlet_new(x, "signal");
  outlet_new(x, "signal");
  x->frequency = frequency;
  x->phase = 0.0;
  x->phase_request = 0;
  return x;
}

static void phasor_dsp(Record* x, t_signal** sp, int16_t* count) {
  // The rate comes from inlet 0's descriptor; the phase is left alone, so it runs on across
  // chain rebuilds.
  x->phase_step_per_hz = dp::phasor::step_per_hz(sp[0]->s_sr);
  const int32_t n = sp[0]->s_n;
  // With a signal in inlet 0 the routine gets that inlet and its hi-res partner, sp[0] and sp[1];
  // otherwise it gets just the record, which holds the frequency. The three inlets come first in
  // sp, which puts the outlets at 3 and 4.
  if (count[0]) {
    dsp_add(DP_CHOSEN_CLONE(dp::phasor::perform_signal), 6, x, dp::vector_of(sp, 0),
            dp::vector_of(sp, 1), dp::vector_of(sp, 3), dp::vector_of(sp, 4),
            static_cast<t_int>(n));
  } else {
    dsp_add(DP_CHOSEN_CLONE(dp::phasor::perform_scalar), 4, x, dp::vector_of(sp, 3),
            dp::vector_of(sp, 4), static_cast<t_int>(n));
  }
}

// Inlet 0 sets the frequency, inlet 2 the phase in cycles (neither wrapped nor clamped);
// a number into inlet 1, the hi-res frequency, is ignored.
static void phasor_float(Record* x, double value) {
  switch (proxy_getinlet(&x->header.z_ob)) {
    case 0:
      dp::store_shared(x->frequency, value);
      break;
    case 2:
      // The message counts in cycles, so 0.25 is passed on as a quarter of kCycle.
      dp::store_shared(x->phase_request,
                       dp::phasor::encode_phase_request(value * dp::phasor::kCycle));
      break;
    default:
      break;
  }
}

static void phasor_int(Record* x, int32_t value) { phasor_float(x, static_cast<double>(value)); }

static void phasor_assist(Record*, void*, int32_t which, int32_t index, char* text) {
  static const char* const inlets[] = {"(signal/float) Frequency", "(signal) Hi-Res Frequency",
                                       "(float) Phase"};
  static const char* const outlets[] = {"(signal) Output (from 0 to 1)", "(signal) Hi-Res Output"};
  dp::assist_from_tables(which, index, text, inlets, outlets);
}

// A_DEFFLOAT makes the argument optional: without one phasor_new gets 0.
DP_PLUGIN_MAIN {
  setup(&the_class, reinterpret_cast<method>(phasor_new), reinterpret_cast<method>(z_dsp_free),
        static_cast<int32_t>(sizeof(Record)), nullptr, A_DEFFLOAT, 0);
  z_add_signalmethod();
  addmess(reinterpret_cast<method>(phasor_dsp), "dsp", A_CANT, 0);
  addfloat(reinterpret_cast<method>(phasor_float));
  addint(reinterpret_cast<method>(phasor_int));
  addmess(reinterpret_cast<method>(phasor_assist), "assist", A_CANT, 0);
  return 0;
}
