/*
 * Ties the buffer writer to Max. Numbers and lists write at once through write_by_message, while
 * signals are written by the perform routine that poke_dsp picks when the chain is built. Both
 * ways take the channel and the buffer name from the Record. No buffer pointer is kept there: the
 * name is looked up again for each message write and each vector, so "set" just stores it.
 */
#include "buffer_access.h"
#include "host.h"
#include "poke.h"
#include "shared_field.h"
#include "skeleton.h"

using dp::poke::Record;

static t_class* the_class;
static t_symbol* buffer_class;  // "buffer~", for the double-click

static void* poke_new(t_symbol* name, int32_t channel) {
  auto* x = static_cast<Record*>(newobject(the_class));
  // Max lines inlets up from right to left as they are made, so the int inlet has to come before
  // the signal inlets to be the rightmost. The 2 matches the number given to addinx for
  // poke_channel.
  intin(x, 2);
  z_dsp_setup(&x->header, 3);
  x->channel = dp::poke::channel_for(channel);
  x->index = -1;
  x->buffer_name = name;
  return x;
}

static void poke_dsp(Record* x, t_signal** sp, int16_t* count) {
  const auto n = static_cast<t_int>(sp[0]->s_n);
  // count[1] tells whether inlet 1, the frame, has a signal. Without one, the routine leaves just
  // the vector's last value at the stored index.
  if (count[1]) {
    dsp_add(DP_CHOSEN_CLONE(dp::poke::perform_signal_index), 5, x, dp::vector_of(sp, 0),
            dp::vector_of(sp, 1), dp::vector_of(sp, 2), n);
  } else {
    dsp_add(dp::poke::perform_fixed_index, 3, x, dp::vector_of(sp, 0), n);
  }
}

// Inlet 0: a value, written at `index` once one has been given. Inlets 1 and 2: the index.
static void poke_float(Record* x, double value) {
  if (proxy_getinlet(&x->header.z_ob) == 0) {
    if (x->index >= 0) dp::poke::write_by_message(x, value, x->index);
  } else {
    // Truncated, so 3.9 selects frame 3 and -0.5 frame 0; a result below 0 holds back writes by
    // message until a new index comes.
    dp::store_shared(x->index, dp::poke::index_for(value));
  }
}

static void poke_int(Record* x, int32_t value) { poke_float(x, static_cast<double>(value)); }

static void poke_channel(Record* x, int32_t channel) {
  // 0 becomes 1 and 7 becomes 4; a write lowers the channel further to those the buffer has.
  dp::store_shared(x->channel, dp::poke::channel_for(channel));
}

// value [index [channel]]: the channel first, then the index, then the write.
static void poke_list(Record* x, t_symbol*, long argc, t_atom* argv) {
  // write_by_message takes the channel from the Record, hence the order: the list 0.5 100 2 writes
  // 0.5 at frame 100 in channel 2. A shorter list uses the values already stored.
  double v;
  if (dp::number_at(argc, argv, 2, &v))
    dp::store_shared(x->channel, dp::poke::channel_for(dp::truncate_int32(v)));
  if (dp::number_at(argc, argv, 1, &v)) dp::store_shared(x->index, dp::poke::index_for(v));
  if (dp::number_at(argc, argv, 0, &v) && x->index >= 0) dp::poke::write_by_message(x, v, x->index);
}

static void poke_set(Record* x, t_symbol* name) { dp::store_shared(x->buffer_name, name); }

static void poke_assist(Record*, void*, int32_t which, int32_t index, char* text) {
  static const char* const inlets[] = {"(signal/float) Sample Value to Write",
                                       "(signal/float) Sample Index",
                                       "(signal) Sample Index Hi-Res Input", "(int) Channel"};
  if (which == ASSIST_INLET && index >= 0 && index <= 3) std::sprintf(text, "%s", inlets[index]);
}

static void poke_dblclick(Record* x) { dp::forward_dblclick(x->buffer_name, buffer_class); }

// intern_symbols has to run before any write, as the buffer lookups use the symbols it sets.
DP_PLUGIN_MAIN {
  setup(&the_class, reinterpret_cast<method>(poke_new), reinterpret_cast<method>(z_dsp_free),
        static_cast<int32_t>(sizeof(Record)), nullptr, A_SYM, A_DEFLONG, 0);
  addint(reinterpret_cast<method>(poke_int));
  addfloat(reinterpret_cast<method>(poke_float));
  addinx(reinterpret_cast<method>(poke_channel), 2);
  addmess(reinterpret_cast<method>(poke_list), "list", A_GIMME, 0);
  addmess(reinterpret_cast<method>(poke_set), "set", A_SYM, 0);
  addmess(reinterpret_cast<method>(poke_dsp), "dsp", A_CANT, 0);
  addmess(reinterpret_cast<method>(poke_assist), "assist", A_CANT, 0);
  addmess(reinterpret_cast<method>(poke_dblclick), "dblclick", A_CANT, 0);
  z_add_signalmethod();
  dp::poke::intern_symbols();
  buffer_class = gensym("buffer~");
  return 0;
}
