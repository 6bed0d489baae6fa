/*
 * Ties the buffer player to Max: finds the buffer~ by name, puts the perform routine for the
 * outlet count into the chain and hands over times sent as numbers. The name and the buffer found
 * for it sit side by side in the Record, and look_up renews the buffer at each dsp call and each
 * "set". The perform routine may run meanwhile, so it tests the pair itself on each vector.
 */
#include "buffer_access.h"
#include "host.h"
#include "play.h"
#include "shared_field.h"
#include "shared_request.h"
#include "skeleton.h"

using dp::play::Record;

static t_class* the_class;
static t_symbol* buffer_class;  // "buffer~"

static void* play_new(t_symbol* name, int32_t outlets) {
  auto* x = static_cast<Record*>(newobject(the_class));
  z_dsp_setup(&x->header, 2);
  x->buffer_name = name;
  x->previous_time = 0.0f;
  x->buffer = nullptr;  // no lookup before the first "set" or dsp call
  x->channel_count = dp::reader_outlet_count(outlets);
  for (int32_t j = 0; j < x->channel_count; ++j) outlet_new(x, "signal");
  return x;
}

// Expects buffer_name to be set already. A failed search stores null over the earlier buffer, so
// the old one is not kept under a new name.
static void look_up(Record* x) {
  dp::store_shared(x->buffer, dp::find_buffer(x->buffer_name, buffer_class));
  if (!x->buffer) error("play~: no buffer~ %s", x->buffer_name->s_name);
}

static void play_dsp(Record* x, t_signal** sp, int16_t*) {
  look_up(x);
  const auto n = static_cast<t_int>(sp[0]->s_n);
  switch (x->channel_count) {
    case 1:
      // The perform routine reads its arguments by position: time pair, outlet vectors, record,
      // size. One outlet makes 5 arguments, and each further outlet adds one.
      dsp_add(DP_CHOSEN_CLONE(dp::play::perform_one_outlet), 5, dp::vector_of(sp, 0),
              dp::vector_of(sp, 1), dp::vector_of(sp, 2), x, n);
      break;
    case 2:
      dsp_add(DP_CHOSEN_CLONE(dp::play::perform_two_outlets), 6, dp::vector_of(sp, 0),
              dp::vector_of(sp, 1), dp::vector_of(sp, 2), dp::vector_of(sp, 3), x, n);
      break;
    case 4:
      dsp_add(DP_CHOSEN_CLONE(dp::play::perform_four_outlets), 8, dp::vector_of(sp, 0),
              dp::vector_of(sp, 1), dp::vector_of(sp, 2), dp::vector_of(sp, 3),
              dp::vector_of(sp, 4), dp::vector_of(sp, 5), x, n);
      break;
    default:
      break;
  }
}

static void play_set(Record* x, t_symbol* name) {
  dp::store_shared(x->buffer_name, name);
  look_up(x);
}

// A time in ms that the next vector's range test takes as the previous vector's.
static void play_float(Record* x, double ms) {
  const t_buffer* b = x->buffer;
  if (!dp::still_bound(x->buffer_name, b)) return;
  // The time has to be stored before the request is raised, since a vector that takes the request
  // reads the time straight after. At 44.1 samples per ms, 10 ms is sample 441 (in a longer
  // buffer), moved back to 440 and stored as about 9.977 ms.
  dp::store_shared(x->requested_previous_time,
                   dp::play::previous_time_for(ms, b->b_msr, b->b_frames));
  dp::raise_request(x->previous_time_requested);
}

static void play_assist(Record*, void*, int32_t which, int32_t index, char* text) {
  if (which == ASSIST_INLET) {
    static const char* const inlets[] = {"(signal) Sample Time to Play in ms",
                                         "(signal) Sample Time Hi-Res"};
    if (index == 0 || index == 1) std::sprintf(text, "%s", inlets[index]);
  } else {
    // index counts from 0, so the first outlet reads "Channel 1".
    std::sprintf(text, "(signal) Channel %ld Output", static_cast<long>(index) + 1);
  }
}

static void play_dblclick(Record* x) { dp::forward_dblclick(x->buffer_name, buffer_class); }

DP_PLUGIN_MAIN {
  setup(&the_class, reinterpret_cast<method>(play_new), reinterpret_cast<method>(z_dsp_free),
        static_cast<int32_t>(sizeof(Record)), nullptr, A_SYM, A_DEFLONG, 0);
  addmess(reinterpret_cast<method>(play_set), "set", A_SYM, 0);
  addfloat(reinterpret_cast<method>(play_float));
  addmess(reinterpret_cast<method>(play_dsp), "dsp", A_CANT, 0);
  addmess(reinterpret_cast<method>(play_assist), "assist", A_CANT, 0);
  addmess(reinterpret_cast<method>(play_dblclick), "dblclick", A_CANT, 0);
  z_add_signalmethod();
  buffer_class = gensym("buffer~");
  return 0;
}
