// The class of dp.filtercoeff~: six signal inlets (frequency, gain and Q pairs), ten signal
// outlets (the coefficient pairs a0, a1, a2, b1, b2).
#include <algorithm>

#include "filter_coefficients.h"
#include "filtercoeff.h"
#include "shared_field.h"
#include "shared_request.h"
#include "skeleton.h"

using dp::filtercoeff::Record;
namespace fc = dp::filter_coefficients;

static t_class* the_class;

// The filter-type selectors, indexed by type number; looked up once in main.
static const char* const type_names[fc::type_count] = {
    "off",      "lowpass",   "highpass",  "bandpass",  "bandstop",  "peaknotch",
    "lowshelf", "highshelf", "gainlpass", "gainhpass", "gainbpass", "gainbstop"};
// Filled in main with gensym, which returns the same pointer for the same name, so set_type can
// recognise a selector by comparing pointers.
static t_symbol* type_symbols[fc::type_count];

static void set_type(Record* x, t_symbol* selector, long argc, t_atom* argv);

static void* new_object(t_symbol* type, int32_t interval) {
  Record* x = static_cast<Record*>(newobject(the_class));
  z_dsp_setup(&x->header, 6);
  for (int j = 0; j < 10; ++j) outlet_new(x, "signal");
  x->filter_mode = fc::off;
  // Taken unbounded: 0, the default, recomputes once per vector, and a negative number samples
  // once and then holds.
  x->resamp_interval = interval;
  x->countdown = 0;
  // A placeholder until dsp stores the host's rate, which happens before either perform routine is
  // in the chain.
  x->sample_rate = 0.0;
  x->frequency = 1000.0;
  x->q = 1.0;
  x->gain = 1.0;
  for (int16_t& flag : x->parameter_connected) flag = 0;
  // A missing or unknown type name leaves the plain wire, without a message.
  set_type(x, type, 0, nullptr);
  return x;
}

// Picks the routine for this chain: sampling when a plain parameter inlet is connected, fixed
// otherwise. A signal in a hi-res inlet alone, say inlet 1, still selects the fixed routine and is
// not read.
static void dsp(Record* x, t_signal** sp, int16_t* count) {
  x->sample_rate = static_cast<double>(sys_getsr());
  // Only the plain parameter inlets (0, 2, 4) decide.
  x->parameter_connected[0] = count[0];
  x->parameter_connected[1] = count[2];
  x->parameter_connected[2] = count[4];
  const t_int n = static_cast<t_int>(sp[0]->s_n);
  if (count[0] || count[2] || count[4]) {
    // 18 arguments: six inlets, ten outlets, the record and n. The routine reads them by position
    // and returns w + 19, so the count, the order and that step must change together.
    dsp_add(DP_CHOSEN_CLONE(dp::filtercoeff::perform_signal_parameters), 18, sp[0]->s_vec,
            sp[1]->s_vec, sp[2]->s_vec, sp[3]->s_vec, sp[4]->s_vec, sp[5]->s_vec, sp[6]->s_vec,
            sp[7]->s_vec, sp[8]->s_vec, sp[9]->s_vec, sp[10]->s_vec, sp[11]->s_vec, sp[12]->s_vec,
            sp[13]->s_vec, sp[14]->s_vec, sp[15]->s_vec, x, n);
  } else {
    // sp lists the six inlets before the outlets, so the first outlet is sp[6]. Ten vectors, the
    // record and n make 12, matching the routine's w + 13.
    dsp_add(DP_CHOSEN_CLONE(dp::filtercoeff::perform_fixed), 12, sp[6]->s_vec, sp[7]->s_vec,
            sp[8]->s_vec, sp[9]->s_vec, sp[10]->s_vec, sp[11]->s_vec, sp[12]->s_vec, sp[13]->s_vec,
            sp[14]->s_vec, sp[15]->s_vec, x, n);
  }
}

// Numbers into the plain parameter inlets, bounded below; the hi-res inlets ignore numbers.
static void set_float(Record* x, double v) {
  switch (proxy_getinlet(reinterpret_cast<t_object*>(x))) {
    case 0:
      // With a signal connected here, the number lasts only until the perform routine next samples
      // the inlet and stores over it.
      dp::store_shared(x->frequency,
                       dp::filtercoeff::at_least(v, dp::filtercoeff::minimum_frequency));
      break;
    case 2:
      dp::store_shared(x->gain, dp::filtercoeff::at_least(v, dp::filtercoeff::minimum_gain));
      break;
    case 4:
      // The bound turns a Q of 0 into 1e-09, which keeps the design from dividing by zero.
      dp::store_shared(x->q, dp::filtercoeff::at_least(v, dp::filtercoeff::minimum_q));
      break;
    default:
      break;
  }
}

static void set_int(Record* x, int32_t v) { set_float(x, static_cast<double>(v)); }

// frequency, gain, q in turn, stored as they come (no lower bounds).
static void list(Record* x, t_symbol*, long argc, t_atom* argv) {
  // Message order, which differs from the record's field order (frequency, q, gain).
  double* const parameters[3] = {&x->frequency, &x->gain, &x->q};
  // A short list leaves the remaining parameters alone, and elements past the third are ignored.
  const int32_t count = static_cast<int32_t>(std::clamp<long>(argc, 0, 3));
  for (int32_t i = 0; i < count; ++i) {
    dp::store_shared(*parameters[i], static_cast<double>(atom_getfloatarg(i, count, argv)));
  }
}

// An interval of 3 recomputes at samples 0, 4, 8 and so on. One larger than the vector size falls
// back to once per vector.
static void resamp(Record* x, int32_t interval) {
  dp::store_shared(x->resamp_interval, interval);
  dp::store_shared(x->countdown, 0);
  // Raised last, because the perform routine takes the request before it reads the interval. A
  // running vector may overwrite the countdown stored above, but the request survives it.
  dp::raise_request(x->countdown_restart);
}

// Every filter-type selector lands here; its arguments are ignored.
static void set_type(Record* x, t_symbol* selector, long, t_atom*) {
  for (int32_t type = 0; type < fc::type_count; ++type) {
    if (selector == type_symbols[type]) {
      // Storing the number is enough: the fixed routine sees that it differs from designed_mode,
      // and the sampling routine reads it at each vector.
      dp::store_shared(x->filter_mode, type);
      return;
    }
  }
}

static void assist(Record*, void*, int32_t which, int32_t index, char* text) {
  static const char* const inlets[] = {
      "(signal/float) Frequency", "(signal) Hi-Res Frequency", "(signal/float) Gain",
      "(signal) Hi-Res Gain",     "(signal/float) Q",          "(signal) Hi-Res Q",
  };
  // Same order as split_all writes its values: plain, then hi-res, for each coefficient.
  static const char* const outlets[] = {
      "(signal) Gain (FF Coefficient 0)", "(signal) Hi-Res Gain (FF Coefficient 0)",
      "(signal) FF Coefficient 1",        "(signal) Hi-Res FF Coefficient 1",
      "(signal) FF Coefficient 2",        "(signal) Hi-Res FF Coefficient 2",
      "(signal) FB Coefficient 1",        "(signal) Hi-Res FB Coefficient 1",
      "(signal) FB Coefficient 2",        "(signal) Hi-Res FB Coefficient 2",
  };
  dp::assist_from_tables(which, index, text, inlets, outlets);
}

DP_PLUGIN_MAIN {
  setup(&the_class, reinterpret_cast<method>(new_object), reinterpret_cast<method>(z_dsp_free),
        static_cast<int32_t>(sizeof(Record)), nullptr, A_DEFSYM, A_DEFLONG, 0);
  addmess(reinterpret_cast<method>(dsp), "dsp", A_CANT, 0);
  addmess(reinterpret_cast<method>(list), "list", A_GIMME, 0);
  addfloat(reinterpret_cast<method>(set_float));
  addint(reinterpret_cast<method>(set_int));
  addmess(reinterpret_cast<method>(resamp), "resamp", A_DEFLONG, 0);
  addmess(reinterpret_cast<method>(assist), "assist", A_CANT, 0);
  // Registered in the order lowpass ... gainbstop, then off.
  for (int32_t type = 1; type <= fc::type_count; ++type) {
    // The remainder puts "off" last: type 12 gives 12 % 12 = 0. A_GIMME passes the selector along,
    // which lets one handler serve all the names.
    addmess(reinterpret_cast<method>(set_type), type_names[type % fc::type_count], A_GIMME, 0);
  }
  for (int32_t type = 0; type < fc::type_count; ++type)
    type_symbols[type] = gensym(type_names[type]);
  z_add_signalmethod();
  return 0;
}
