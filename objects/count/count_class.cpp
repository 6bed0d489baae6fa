#include "count.h"
#include "host.h"
#include "shared_field.h"
#include "shared_request.h"
#include "skeleton.h"

using dp::count::Record;

static t_class* the_class;

static void* count_new(double start, double maximum, int32_t autoreset) {
  auto* x = static_cast<Record*>(newobject(the_class));
  z_dsp_setup(&x->header, 0);
  floatin(x, 1);
  outlet_new(x, "signal");
  outlet_new(x, "signal");
  x->start_value = start;
  x->count = start;
  x->maximum = maximum;
  x->restart_pending = 1;
  x->stopped = 1;  // a new counter waits for a bang, a number or a list
  x->autoreset_enabled = autoreset;
  return x;
}

static void start_counting(Record* x) {
  dp::store_shared(x->stopped, 0);
  dp::raise_request(x->restart_pending);
}

static void count_dsp(Record* x, t_signal** sp, int16_t*) {
  if (x->autoreset_enabled) start_counting(x);
  dsp_add(DP_CHOSEN_CLONE(dp::count::perform_scalar), 4, dp::vector_of(sp, 0), dp::vector_of(sp, 1),
          x, static_cast<t_int>(sp[0]->s_n));
}

static void count_bang(Record* x) { start_counting(x); }

static void count_stop(Record* x) { dp::store_shared(x->stopped, 1); }

static void count_float(Record* x, double start) {
  dp::store_shared(x->start_value, start);
  start_counting(x);
}

static void count_int(Record* x, int32_t start) { count_float(x, static_cast<double>(start)); }

static void count_maximum(Record* x, double maximum) { dp::store_shared(x->maximum, maximum); }

static void count_int_maximum(Record* x, int32_t maximum) {
  count_maximum(x, static_cast<double>(maximum));
}

// start maximum: sets both and counts from the start. A missing or symbol element keeps its
// field, so "list" alone counts again like a bang and a one-number list like a number.
static void count_list(Record* x, t_symbol*, long argc, t_atom* argv) {
  double value;
  if (dp::number_at(argc, argv, 1, &value)) dp::store_shared(x->maximum, value);
  if (dp::number_at(argc, argv, 0, &value)) dp::store_shared(x->start_value, value);
  start_counting(x);
}

// start maximum, without starting: a running count jumps to a start above it at the next
// vector and otherwise goes on; the new start is used at the next restart.
static void count_set(Record* x, t_symbol*, long argc, t_atom* argv) {
  double value;
  if (dp::number_at(argc, argv, 1, &value)) dp::store_shared(x->maximum, value);
  if (dp::number_at(argc, argv, 0, &value)) {
    dp::store_shared(x->start_value, value);
    if (value > dp::load_shared(x->count)) dp::raise_request(x->restart_pending);
  }
}

static void count_autoreset(Record* x, int32_t enabled) { x->autoreset_enabled = enabled; }

static void count_assist(Record*, void*, int32_t which, int32_t index, char* text) {
  static const char* const inlets[] = {"int/float, bang Start Count, stop Stops It",
                                       "int/float sets Count Maximum"};
  static const char* const outlets[] = {"(signal) Count Output", "(signal) Count Hi-Res Output"};
  dp::assist_from_tables(which, index, text, inlets, outlets);
}

DP_PLUGIN_MAIN {
  setup(&the_class, reinterpret_cast<method>(count_new), reinterpret_cast<method>(z_dsp_free),
        static_cast<int32_t>(sizeof(Record)), nullptr, A_DEFFLOAT, A_DEFFLOAT, A_DEFLONG, 0);
  addmess(reinterpret_cast<method>(count_dsp), "dsp", A_CANT, 0);
  addmess(reinterpret_cast<method>(count_assist), "assist", A_CANT, 0);
  addbang(reinterpret_cast<method>(count_bang));
  addmess(reinterpret_cast<method>(count_stop), "stop", 0);
  addint(reinterpret_cast<method>(count_int));
  addinx(reinterpret_cast<method>(count_int_maximum), 1);
  addmess(reinterpret_cast<method>(count_list), "list", A_GIMME, 0);
  addmess(reinterpret_cast<method>(count_set), "set", A_GIMME, 0);
  addmess(reinterpret_cast<method>(count_autoreset), "autoreset", A_DEFLONG, 0);
  addfloat(reinterpret_cast<method>(count_float));
  addftx(reinterpret_cast<method>(count_maximum), 1);
  z_add_signalmethod();
  return 0;
}
