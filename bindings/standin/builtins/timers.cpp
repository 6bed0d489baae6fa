// delay (del) and metro: bangs later, on the host's logical clock (clocks run between vectors,
// at the first vector boundary at or after their time).
//
// delay: bang schedules a bang after the delay time (again from now if one is pending); a
// number at the left inlet sets the delay time and schedules; stop cancels; the right inlet
// sets the delay time only. The creation argument is the delay time in ms (default 0). An
// infinite time never comes.
//
// metro: bang or a nonzero number starts it (a bang at once, then one every interval), 0 or
// stop stops it; the right inlet sets the interval, from the next bang on. The creation
// argument is the interval in ms (default 5; at least 0.01); "@active 1" starts it when the
// patch has loaded; the messages "interval MS" and "active 0|1" set them later. Its bangs keep to their logical times (0, interval, 2 intervals, ...)
// however late the vector boundary that runs them comes. qmetro, the metro whose bangs the
// real host sends at low priority and drops when late, is the same metro offline: nothing
// is ever late here.
#include <algorithm>
#include <cmath>
#include <string>

#include "box_output.h"
#include "skeleton.h"

namespace {

double now_ms() {
  const standin::Graph* graph = standin::current_graph();
  return graph ? graph->now_ms() : 0.0;
}

// An infinite time is never; NaN and negative times are 0.
double milliseconds(double ms) { return ms > 0 ? ms : 0.0; }

// ---- delay --------------------------------------------------------------------------------------

struct Delay {
  t_object header;
  t_outlet* outlet;
  t_clock* clock;
  double delay_ms;
  int32_t pending;  // a stopped clock still runs, and then does nothing
};

t_class* delay_class;
t_class* del_class;

void delay_tick(Delay* x) {
  if (!x->pending) return;
  x->pending = 0;
  outlet_bang(x->outlet);
}

void* delay_new(double ms) {
  auto* x = static_cast<Delay*>(newobject(standin::class_being_created()));
  if (!x) return nullptr;
  floatin(x, 1);
  x->outlet = outlet_new(x, "bang");
  x->clock = clock_new(x, reinterpret_cast<method>(delay_tick));
  x->delay_ms = milliseconds(ms);
  return x;
}

void delay_free(Delay* x) { freeobject(x->clock); }

void delay_bang(Delay* x) {
  x->pending = 1;
  clock_delay(x->clock, x->delay_ms);
}

void delay_float(Delay* x, double ms) {
  x->delay_ms = milliseconds(ms);
  delay_bang(x);
}

void delay_stop(Delay* x) { x->pending = 0; }
void delay_time(Delay* x, double ms) { x->delay_ms = milliseconds(ms); }

void delay_assist(Delay*, void*, int32_t which, int32_t index, char* text) {
  static const char* const inlets[] = {
      "bang schedules a bang; a number sets the time and schedules", "(float) Delay time in ms"};
  static const char* const outlets[] = {"bang, the delay time after"};
  dp::assist_from_tables(which, index, text, inlets, outlets);
}

void delay_setup(t_class** cls) {
  setup(cls, reinterpret_cast<method>(delay_new), reinterpret_cast<method>(delay_free),
        sizeof(Delay), nullptr, A_DEFFLOAT, 0);
  addbang(reinterpret_cast<method>(delay_bang));
  addfloat(reinterpret_cast<method>(delay_float));
  addftx(reinterpret_cast<method>(delay_time), 1);
  addmess(reinterpret_cast<method>(delay_stop), "stop", A_NOTHING);
  addmess(reinterpret_cast<method>(delay_assist), "assist", A_CANT, 0);
}

// ---- metro --------------------------------------------------------------------------------------

constexpr double shortest_interval_ms = 0.01;

struct Metro {
  t_object header;
  t_outlet* outlet;
  t_clock* clock;
  double interval_ms;
  double next_ms;   // the logical time of the next bang
  int32_t running;  // a stopped clock still runs, and then does nothing
  int32_t active;   // start when the patch has loaded
  int32_t sending;
};

t_class* metro_class;
t_class* qmetro_class;

// An infinite interval: one bang at the start, then none.
double interval(double ms) {
  return ms > 0 ? std::max(ms, shortest_interval_ms) : shortest_interval_ms;
}

// The bang of the logical time next_ms, and the clock set for the one an interval later. The
// clock is set first, so that a stop or a restart the bang causes holds.
void metro_beat(Metro* x) {
  x->next_ms += x->interval_ms;
  clock_delay(x->clock, std::max(0.0, x->next_ms - now_ms()));
  standin::send_unless_looping(&x->sending, "metro", [&] { outlet_bang(x->outlet); });
}

void metro_tick(Metro* x) {
  if (x->running) metro_beat(x);
}

void* metro_new(t_symbol*, long argc, t_atom* argv) {
  double ms = 5;
  int32_t active = 0;
  for (long k = 0; k < argc; ++k) {
    const t_atom& a = argv[k];
    const std::string word = a.a_type == A_SYM ? a.a_w.w_sym->s_name : "";
    if (k == 0 && standin::is_number(a)) {
      ms = atom_getfloatarg(0, 1, &a);
    } else if ((word == "@active" || word == "@interval") && k + 1 < argc &&
               standin::is_number(argv[k + 1])) {
      const double value = atom_getfloatarg(0, 1, &argv[++k]);
      if (word == "@active")
        active = value != 0;
      else
        ms = value;
    } else {
      error("%s: %s refused: the arguments are an interval in ms, @active and @interval",
            standin::class_being_created() == qmetro_class ? "qmetro" : "metro", standin::atom_text(a).c_str());
      return nullptr;
    }
  }
  auto* x = static_cast<Metro*>(newobject(standin::class_being_created()));
  if (!x) return nullptr;
  floatin(x, 1);
  x->outlet = outlet_new(x, "bang");
  x->clock = clock_new(x, reinterpret_cast<method>(metro_tick));
  x->interval_ms = interval(ms);
  x->active = active;
  return x;
}

void metro_free(Metro* x) { freeobject(x->clock); }

void metro_start(Metro* x) {
  x->running = 1;
  x->next_ms = now_ms();
  metro_beat(x);
}

void metro_stop(Metro* x) { x->running = 0; }

void metro_float(Metro* x, double value) {
  if (value != 0)
    metro_start(x);
  else
    metro_stop(x);
}

void metro_loadbang(Metro* x) {
  if (x->active) metro_start(x);
}

void metro_interval(Metro* x, double ms) { x->interval_ms = interval(ms); }

// The attributes as messages (an attrui sends them): "interval MS", "active 0|1".
void metro_active(Metro* x, double on) { metro_float(x, on != 0); }

void metro_assist(Metro*, void*, int32_t which, int32_t index, char* text) {
  static const char* const inlets[] = {"bang or nonzero starts, 0 or stop stops",
                                       "(float) Interval in ms"};
  static const char* const outlets[] = {"bang, every interval"};
  dp::assist_from_tables(which, index, text, inlets, outlets);
}

void metro_setup(t_class** cls) {
  setup(cls, reinterpret_cast<method>(metro_new), reinterpret_cast<method>(metro_free),
        sizeof(Metro), nullptr, A_GIMME, 0);
  addbang(reinterpret_cast<method>(metro_start));
  addfloat(reinterpret_cast<method>(metro_float));
  addftx(reinterpret_cast<method>(metro_interval), 1);
  addmess(reinterpret_cast<method>(metro_stop), "stop", A_NOTHING);
  addmess(reinterpret_cast<method>(metro_interval), "interval", A_FLOAT, 0);
  addmess(reinterpret_cast<method>(metro_active), "active", A_FLOAT, 0);
  addmess(reinterpret_cast<method>(metro_loadbang), "loadbang", A_NOTHING);
  addmess(reinterpret_cast<method>(metro_assist), "assist", A_CANT, 0);
}

}  // namespace

static const bool registered =
    (standin::register_host_class("delay", [] { delay_setup(&delay_class); }),
     standin::register_host_class("del", [] { delay_setup(&del_class); }),
     standin::register_host_class("metro", [] { metro_setup(&metro_class); }),
     standin::register_host_class("qmetro", [] { metro_setup(&qmetro_class); }), true);
