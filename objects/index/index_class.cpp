/*
 * Connects the signal routine to the host: creation fills a Record, and message handlers later
 * change its name, buffer and channel through shared stores while audio may be running. Buffer
 * lookup happens on "set" and again at each dsp call, so a buffer~ created after this object is
 * found when audio is next compiled.
 */
#include "buffer_access.h"
#include "host.h"
#include "index.h"
#include "shared_field.h"
#include "skeleton.h"

using dp::index::Record;

static t_class* the_class;
static t_symbol* buffer_class;  // "buffer~"

static void* index_new(t_symbol* name, int32_t channel) {
  auto* x = static_cast<Record*>(newobject(the_class));
  // Inlets are created right to left, so the int inlet precedes the two signal inlets.
  intin(x, 2);
  z_dsp_setup(&x->header, 2);
  outlet_new(x, "signal");
  x->buffer_name = name;
  x->buffer = nullptr;  // no lookup before the first "set" or dsp call
  x->channel_index = dp::index::channel_index_for(channel);
  return x;
}

static void look_up(Record* x) {
  dp::store_shared(x->buffer, dp::find_buffer(x->buffer_name, buffer_class));
  if (!x->buffer) error("index~: no buffer~ %s", x->buffer_name->s_name);
}

static void index_dsp(Record* x, t_signal** sp, int16_t*) {
  look_up(x);
  // The five arguments land in w[1] to w[5], which is why the perform routine returns w + 6.
  dsp_add(DP_CHOSEN_CLONE(dp::index::perform_signal), 5, x, dp::vector_of(sp, 0),
          dp::vector_of(sp, 1), dp::vector_of(sp, 2), static_cast<t_int>(sp[0]->s_n));
}

static void index_set(Record* x, t_symbol* name) {
  // The name must be stored first because look_up searches by it.
  dp::store_shared(x->buffer_name, name);
  look_up(x);
}

static void index_channel(Record* x, int32_t channel) {
  // Clamped before storing: 0 gives index 0, 6 gives 3.
  dp::store_shared(x->channel_index, dp::index::channel_index_for(channel));
}

static void index_assist(Record*, void*, int32_t which, int32_t index, char* text) {
  static const char* const inlets[] = {"(signal) Sample Index", "(signal) Index Hi-Res Input",
                                       "(int) Audio Channel In buffer~"};
  static const char* const outlets[] = {"(signal) Sample Value at Index"};
  dp::assist_from_tables(which, index, text, inlets, outlets);
}

static void index_dblclick(Record* x) { dp::forward_dblclick(x->buffer_name, buffer_class); }

// An omitted channel argument arrives as 0 and so selects the first channel.
DP_PLUGIN_MAIN {
  setup(&the_class, reinterpret_cast<method>(index_new), reinterpret_cast<method>(z_dsp_free),
        static_cast<int32_t>(sizeof(Record)), nullptr, A_SYM, A_DEFLONG, 0);
  addmess(reinterpret_cast<method>(index_dsp), "dsp", A_CANT, 0);
  addmess(reinterpret_cast<method>(index_set), "set", A_SYM, 0);
  addinx(reinterpret_cast<method>(index_channel), 2);
  addmess(reinterpret_cast<method>(index_assist), "assist", A_CANT, 0);
  addmess(reinterpret_cast<method>(index_dblclick), "dblclick", A_CANT, 0);
  z_add_signalmethod();
  buffer_class = gensym("buffer~");
  return 0;
}
