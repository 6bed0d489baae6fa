/*
 * Registers the wavetable reader and keeps its record bound to a named buffer~. Creation only
 * stores the name and the times; "set" and each dsp call look the buffer up and compute the table
 * from those times. Numbers at the right two inlets change the times and recompute the table for
 * the buffer already bound. The perform routine, chosen by outlet count, reads the same fields
 * while messages may change them.
 */
#include "buffer_access.h"
#include "host.h"
#include "shared_field.h"
#include "skeleton.h"
#include "wave.h"

using dp::wave::Record;

static t_class* the_class;
static t_symbol* empty_symbol;  // ""
static t_symbol* buffer_class;  // "buffer~"

// The arguments are buffer name, start, end and outlet count. Missing times read as 0, which
// selects the whole buffer.
static void* wave_new(t_symbol*, long argc, t_atom* argv) {
  const auto count = static_cast<int32_t>(argc);
  auto* x = static_cast<Record*>(newobject(the_class));
  z_dsp_setup(&x->header, 4);
  x->buffer = nullptr;  // no lookup before the first "set" or dsp call
  x->buffer_name = atom_getsymarg(0, count, argv);
  x->start_time = static_cast<float>(atom_getfloatarg(1, count, argv));
  x->end_time = static_cast<float>(atom_getfloatarg(2, count, argv));
  x->channel_count = dp::reader_outlet_count(atom_getintarg(3, count, argv));
  for (int32_t j = 0; j < x->channel_count; ++j) outlet_new(x, "signal");
  return x;
}

// The table is computed before the reference is set, so the perform routine never sees a
// buffer without its table.
static void look_up(Record* x, t_symbol* name) {
  t_buffer* found = dp::find_buffer_unless_empty(name, empty_symbol, buffer_class);
  if (found) dp::wave::compute_table(x, found);
  // A failed lookup stores null here, replacing the former buffer, and leaves the table fields as
  // they were.
  dp::store_shared(x->buffer, found);
  dp::store_shared(x->buffer_name, name);
}

// A time stored by a message does not make the perform routine recompute, so the handlers must do
// it here. If the name no longer goes with the stored buffer, nothing is computed, and the next
// successful lookup uses the new times.
static void recompute(Record* x) {
  if (dp::still_bound(x->buffer_name, x->buffer)) dp::wave::compute_table(x, x->buffer);
}

static void wave_dsp(Record* x, t_signal** sp, int16_t* count) {
  // Looking the name up again on every dsp call binds a buffer~ that was created or replaced after
  // this object.
  look_up(x, x->buffer_name);
  // Without these flags the zeros of an unconnected inlet would overwrite times set by messages.
  dp::store_shared(x->start_connected, count[2]);
  dp::store_shared(x->end_connected, count[3]);
  const auto n = static_cast<t_int>(sp[0]->s_n);
  switch (x->channel_count) {
    case 1:
      dsp_add(DP_CHOSEN_CLONE(dp::wave::perform_one_outlet), 7, dp::vector_of(sp, 0),
              dp::vector_of(sp, 1), dp::vector_of(sp, 4), x, dp::vector_of(sp, 2),
              dp::vector_of(sp, 3), n);
      break;
    case 2:
      dsp_add(DP_CHOSEN_CLONE(dp::wave::perform_two_outlets), 8, dp::vector_of(sp, 0),
              dp::vector_of(sp, 1), dp::vector_of(sp, 4), dp::vector_of(sp, 5), x,
              dp::vector_of(sp, 2), dp::vector_of(sp, 3), n);
      break;
    case 4:
      // The outlet vectors come before the record, so its place moves with their number: here it
      // is argument 7, the vector size is argument 10, and perform returns w + 11.
      dsp_add(DP_CHOSEN_CLONE(dp::wave::perform_four_outlets), 10, dp::vector_of(sp, 0),
              dp::vector_of(sp, 1), dp::vector_of(sp, 4), dp::vector_of(sp, 5),
              dp::vector_of(sp, 6), dp::vector_of(sp, 7), x, dp::vector_of(sp, 2),
              dp::vector_of(sp, 3), n);
      break;
    default:
      break;
  }
}

// Inlet 2 sets the start and inlet 3 the end, in ms; negative times become 0 (a NaN stays),
// and the other time moves along when it would lie on the wrong side.
static void wave_float(Record* x, double value) {
  const int32_t inlet = proxy_getinlet(&x->header.z_ob);
  if (inlet != 2 && inlet != 3) return;
  if (value < 0.0) value = 0.0;
  const auto time = static_cast<float>(value);
  if (inlet == 2) {
    // With times 100 and 200, a start of 300 gives 300 and 300: a table of length 0, which plays
    // the single frame at the start. The other time is stored first, which keeps the stored pair
    // in order between the two stores. A NaN fails the comparison and leaves the other time alone.
    if (dp::load_shared(x->end_time) < value) dp::store_shared(x->end_time, time);
    dp::store_shared(x->start_time, time);
  } else {
    if (dp::load_shared(x->start_time) > value) dp::store_shared(x->start_time, time);
    dp::store_shared(x->end_time, time);
  }
  recompute(x);
}

static void wave_int(Record* x, int32_t value) { wave_float(x, static_cast<double>(value)); }

static void wave_set(Record* x, t_symbol* name, double start, double end) {
  // Both times must be stored before look_up, which computes the table from them. A "set" with
  // only a name resets both to 0 and so selects the whole buffer.
  dp::store_shared(x->start_time, static_cast<float>(start < 0.0 ? 0.0 : start));
  dp::store_shared(x->end_time, static_cast<float>(end < 0.0 ? 0.0 : end));
  look_up(x, name);
}

static void wave_assist(Record*, void*, int32_t which, int32_t index, char* text) {
  if (which == ASSIST_INLET) {
    static const char* const inlets[] = {"(signal) Table Position (from 0 to 1)",
                                         "(signal) Table Position Hi-Res Input",
                                         "(signal/float) Starting Table Location in ms",
                                         "(signal/float) Ending Table Location in ms"};
    // An index outside the four inlets leaves the text untouched.
    if (index >= 0 && index <= 3) std::sprintf(text, "%s", inlets[index]);
  } else {
    std::sprintf(text, "(signal) Channel %ld Output", static_cast<long>(index) + 1);
  }
}

static void wave_dblclick(Record* x) { dp::forward_dblclick(x->buffer_name, buffer_class); }

DP_PLUGIN_MAIN {
  setup(&the_class, reinterpret_cast<method>(wave_new), reinterpret_cast<method>(z_dsp_free),
        static_cast<int32_t>(sizeof(Record)), nullptr, A_GIMME, 0);
  addmess(reinterpret_cast<method>(wave_dsp), "dsp", A_CANT, 0);
  addfloat(reinterpret_cast<method>(wave_float));
  addint(reinterpret_cast<method>(wave_int));
  addmess(reinterpret_cast<method>(wave_set), "set", A_DEFSYM, A_DEFFLOAT, A_DEFFLOAT, 0);
  addmess(reinterpret_cast<method>(wave_assist), "assist", A_CANT, 0);
  addmess(reinterpret_cast<method>(wave_dblclick), "dblclick", A_CANT, 0);
  z_add_signalmethod();
  empty_symbol = gensym("");
  buffer_class = gensym("buffer~");
  return 0;
}
