#include "host.h"
#include "line.h"
#include "shared_field.h"
#include "shared_request.h"
#include "skeleton.h"

using dp::line::Record;
using dp::line::Segment;

static t_class* the_class;

static void line_tick(Record* x) { outlet_bang(x->bang_outlet); }

static void* line_new(double initial) {
  auto* x = static_cast<Record*>(newobject(the_class));
  z_dsp_setup(&x->header, 1);
  // Outlets go right to left: the bang outlet first, so it ends up rightmost.
  x->bang_outlet = outlet_new(x, "bang");
  outlet_new(x, "signal");
  outlet_new(x, "signal");
  floatin(x, 1);
  x->clock = clock_new(x, reinterpret_cast<method>(line_tick));
  x->value = initial;
  x->target = initial;
  x->samples_left = 0.0;
  x->next_time = -1.0;
  x->ramp_time = 0.0;
  x->segments = nullptr;
  x->segments_left = 0;
  x->segments_capacity = 0;
  x->ramp_pending = 0;
  x->jump_requested = 0;
  x->ramp_requested = 0;
  x->queue_in_use = 0;
  x->jump_destination = initial;
  x->requested_target = initial;
  x->requested_time = 0.0;
  return x;
}

static void line_free(Record* x) {
  freeobject(x->clock);
  if (x->segments) {
    t_freebytes(x->segments, static_cast<size_t>(x->segments_capacity) * sizeof(Segment));
  }
  z_dsp_free(&x->header);
}

static void line_dsp(Record* x, t_signal** sp, int16_t*) {
  // Only the rate changes here: a running ramp keeps its sample count and step.
  x->samples_per_ms = static_cast<double>(sp[1]->s_sr) / 1000.0;
  dsp_add(DP_CHOSEN_CLONE(dp::line::perform_scalar), 4, x, dp::vector_of(sp, 1),
          dp::vector_of(sp, 2), static_cast<t_int>(sp[1]->s_n));
}

// A destination: with a time waiting in inlet 1 it starts a ramp (and uses the time up),
// without one it jumps. The queue is left as it is either way. Both are requests, taken by the
// perform routine at its next vector (a jump cancels a ramp asked for before it).
static void line_float(Record* x, double destination) {
  if (x->next_time < 0.0) {
    dp::store_shared(x->jump_destination, destination);
    dp::cancel_request(x->ramp_requested);
    dp::raise_request(x->jump_requested);
  } else {
    dp::store_shared(x->requested_target, destination);
    dp::store_shared(x->requested_time, x->next_time);
    dp::raise_request(x->ramp_requested);
    x->next_time = -1.0;
  }
}

static void line_int(Record* x, int32_t destination) {
  line_float(x, static_cast<double>(destination));
}

static void line_time(Record* x, double time_ms) { x->next_time = time_ms; }

// Pairs of destination and time. The first pair starts at once; the others are queued, last
// pair in slot 0, and start one after another as each ramp ends. An odd last element and every
// element past the 130th are ignored.
static void line_list(Record* x, t_symbol*, long argc, t_atom* argv) {
  // From here the perform routine sees no queue until the new one is published at the end.
  withdraw_queue(x);
  if (argc < 2) {
    // No pair at all: a lone element is an odd last element and is dropped, so the first pair
    // lacks its time, which is reported as any first time that is not a number. Like every
    // list this one replaces the queue, here with nothing.
    error("line~: bad arguments");
    return;
  }
  long elements = argc - argc % 2;
  if (elements > dp::line::kMaxListElements) elements = dp::line::kMaxListElements;
  int32_t queued = static_cast<int32_t>(elements / 2 - 1);

  if (queued != 0 && queued != x->segments_capacity) {
    Segment* old = dp::load_shared(x->segments);
    if (old) t_freebytes(old, static_cast<size_t>(x->segments_capacity) * sizeof(Segment));
    auto* fresh = static_cast<Segment*>(t_getbytes(static_cast<size_t>(queued) * sizeof(Segment)));
    dp::store_shared(x->segments, fresh);
    if (fresh) {
      x->segments_capacity = queued;
    } else {
      // Without memory the first pair still runs; the rest of the list is lost, and said so.
      x->segments_capacity = 0;
      error("line~: out of memory for %d segments", queued);
      queued = 0;
    }
  }
  // In a queued pair anything but a number counts as 0.
  const auto count = static_cast<int32_t>(elements);
  for (int32_t pair = 1; pair <= queued; ++pair) {
    x->segments[queued - pair] = {atom_getfloatarg(2 * pair, count, argv),
                                  atom_getfloatarg(2 * pair + 1, count, argv)};
  }

  double destination, time;
  if (dp::number_at(argc, argv, 0, &destination) && dp::number_at(argc, argv, 1, &time)) {
    x->next_time = time;
    line_float(x, destination);
  } else {
    error("line~: bad arguments");
  }
  // Published after the first pair's request, so the perform routine starts that pair first.
  publish_queue(x, queued);
}

static void line_assist(Record*, void*, int32_t which, int32_t index, char* text) {
  static const char* const inlets[] = {"Destination Value", "Ramp Time in Milliseconds"};
  static const char* const outlets[] = {"(signal) Output Ramp", "(signal) Output Ramp Hi-Res",
                                        "bang When Line Reaches Destination"};
  dp::assist_from_tables(which, index, text, inlets, outlets);
}

DP_PLUGIN_MAIN {
  setup(&the_class, reinterpret_cast<method>(line_new), reinterpret_cast<method>(line_free),
        static_cast<int32_t>(sizeof(Record)), nullptr, A_DEFFLOAT, 0);
  addmess(reinterpret_cast<method>(line_dsp), "dsp", A_CANT, 0);
  addmess(reinterpret_cast<method>(line_assist), "assist", A_CANT, 0);
  addmess(reinterpret_cast<method>(line_list), "list", A_GIMME, 0);
  addint(reinterpret_cast<method>(line_int));
  addfloat(reinterpret_cast<method>(line_float));
  addftx(reinterpret_cast<method>(line_time), 1);
  z_add_signalmethod();
  return 0;
}
