// counter: counts on each bang, between a minimum and a maximum. The arguments are
// [direction] [minimum] maximum: one is the maximum (from 0), two the minimum and maximum,
// three a direction (0 up, 1 down, 2 up and down) before them; without any it counts up from 0
// without end. bang (or a number) at the left sends the count and moves it on: past the maximum
// it starts again at the minimum, below the minimum at the maximum, and up and down turns at
// either end. Inlet 1 sets the direction, inlet 2 the count sent at the next bang, inlet 3 the
// count, sent at once. Outlet 1 sends 1 when the count reaches the minimum going down (and 0
// with the next count), outlet 2 sends 1 when it reaches the maximum going up (0 with the
// next), outlet 3 how many times the maximum was reached. Messages: set N (the next count), jam
// N (the count, sent at once), reset (the minimum next), min N, max N, up, down, updown, inc
// and dec (one step up or down, sent).
#include <algorithm>
#include <cstdint>
#include <string>

#include "box_output.h"
#include "hires.h"
#include "skeleton.h"

namespace {

enum Direction : int32_t { up, down, updown };

struct Counter {
  t_pxobject header;  // its four inlets are made by z_dsp_setup; it is no signal object
  t_outlet* count_out;
  t_outlet* underflow_out;
  t_outlet* carry_out;
  t_outlet* carries_out;
  int32_t count;  // sent by the next bang
  int32_t minimum, maximum;
  int32_t direction;
  int32_t rising;  // for updown: the way it goes now
  int32_t carries;
  int32_t carry_flag, underflow_flag;  // 1 after they sent 1, until they send 0
  int32_t sending;
};

t_class* the_class;

void* counter_new(t_symbol*, long argc, t_atom* argv) {
  for (long k = 0; k < argc; ++k)
    if (!standin::is_number(argv[k]) || argc > 3) {
      error("counter: the arguments are [direction] [minimum] maximum, numbers");
      return nullptr;
    }
  auto arg = [&](long k) { return dp::truncate_int32(atom_getfloatarg(k, argc, argv)); };
  int32_t direction = up, minimum = 0, maximum = INT32_MAX;
  if (argc == 1) maximum = arg(0);
  if (argc == 2) minimum = arg(0), maximum = arg(1);
  if (argc == 3) direction = std::clamp(arg(0), 0, 2), minimum = arg(1), maximum = arg(2);
  auto* x = static_cast<Counter*>(newobject(the_class));
  if (!x) return nullptr;
  z_dsp_setup(&x->header, 4);
  x->carries_out = outlet_new(x, nullptr);
  x->carry_out = outlet_new(x, nullptr);
  x->underflow_out = outlet_new(x, nullptr);
  x->count_out = outlet_new(x, nullptr);
  x->minimum = minimum;
  x->maximum = std::max(minimum, maximum);
  x->direction = direction;
  x->rising = direction != down;
  x->count = direction == down ? x->maximum : x->minimum;
  return x;
}

int32_t clamp_count(const Counter* x, int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, x->minimum, x->maximum));
}

// The count after `value` for one step in the way it goes.
void advance(Counter* x, int32_t value, bool rising) {
  const int64_t v = value;
  if (x->direction == updown) {
    if (rising && v >= x->maximum) rising = false;
    if (!rising && v <= x->minimum) rising = x->minimum != x->maximum;
    x->rising = rising;
    x->count = clamp_count(x, rising ? v + 1 : v - 1);
  } else if (rising) {
    x->count = v >= x->maximum ? x->minimum : clamp_count(x, v + 1);
  } else {
    x->count = v <= x->minimum ? x->maximum : clamp_count(x, v - 1);
  }
}

void send_count(Counter* x, int32_t value, bool rising) {
  standin::send_unless_looping(&x->sending, "counter", [&] {
    if (rising && value == x->maximum) {
      standin::outlet_int(x->carries_out, ++x->carries);
      standin::outlet_int(x->carry_out, 1);
      x->carry_flag = 1;
    } else if (x->carry_flag) {
      standin::outlet_int(x->carry_out, 0);
      x->carry_flag = 0;
    }
    if (!rising && value == x->minimum) {
      standin::outlet_int(x->underflow_out, 1);
      x->underflow_flag = 1;
    } else if (x->underflow_flag) {
      standin::outlet_int(x->underflow_out, 0);
      x->underflow_flag = 0;
    }
    standin::outlet_int(x->count_out, value);
  });
}

void step(Counter* x) {
  const int32_t value = x->count;
  const bool rising = x->direction == up || (x->direction == updown && x->rising);
  advance(x, value, rising);
  send_count(x, value, rising);
}

void counter_int(Counter* x, int32_t value) {
  switch (proxy_getinlet(&x->header.z_ob)) {
    case 0:
      step(x);
      return;
    case 1:
      x->direction = std::clamp(value, 0, 2);
      x->rising = x->direction != down;
      return;
    case 2:
      x->count = clamp_count(x, value);
      return;
    default:
      x->count = clamp_count(x, value);
      step(x);
      return;
  }
}

void counter_float(Counter* x, double value) { counter_int(x, dp::truncate_int32(value)); }

void counter_bang(Counter* x) {
  if (proxy_getinlet(&x->header.z_ob) == 0) step(x);
}

void counter_set(Counter* x, double value) { x->count = clamp_count(x, dp::truncate_int32(value)); }

void counter_jam(Counter* x, double value) {
  counter_set(x, value);
  step(x);
}

void counter_reset(Counter* x) { x->count = x->minimum; }

void counter_min(Counter* x, double value) {
  x->minimum = std::min(dp::truncate_int32(value), x->maximum);
  x->count = clamp_count(x, x->count);
}

void counter_max(Counter* x, double value) {
  x->maximum = std::max(dp::truncate_int32(value), x->minimum);
  x->count = clamp_count(x, x->count);
}

void set_direction(Counter* x, int32_t direction) {
  x->direction = direction;
  x->rising = direction != down;
}

void counter_up(Counter* x) { set_direction(x, up); }
void counter_down(Counter* x) { set_direction(x, down); }
void counter_updown(Counter* x) { set_direction(x, updown); }

// One step up or down whatever the direction, sent.
void counter_inc(Counter* x) {
  const Direction kept = static_cast<Direction>(x->direction);
  x->direction = up;
  advance(x, x->count, true);
  x->direction = kept;
  send_count(x, x->count, true);
}

void counter_dec(Counter* x) {
  const Direction kept = static_cast<Direction>(x->direction);
  x->direction = down;
  advance(x, x->count, false);
  x->direction = kept;
  send_count(x, x->count, false);
}

void counter_assist(Counter*, void*, int32_t which, int32_t index, char* text) {
  static const char* const inlets[] = {
      "bang sends the count and moves it on", "(int) Direction: 0 up, 1 down, 2 up and down",
      "(int) The count the next bang sends", "(int) The count, sent at once"};
  static const char* const outlets[] = {"(int) Count", "(int) 1 at the minimum going down",
                                        "(int) 1 at the maximum going up",
                                        "(int) Times the maximum was reached"};
  dp::assist_from_tables(which, index, text, inlets, outlets);
}

void counter_main() {
  setup(&the_class, reinterpret_cast<method>(counter_new), nullptr, sizeof(Counter), nullptr,
        A_GIMME, 0);
  addbang(reinterpret_cast<method>(counter_bang));
  addint(reinterpret_cast<method>(counter_int));
  addfloat(reinterpret_cast<method>(counter_float));
  addmess(reinterpret_cast<method>(counter_set), "set", A_FLOAT, 0);
  addmess(reinterpret_cast<method>(counter_jam), "jam", A_FLOAT, 0);
  addmess(reinterpret_cast<method>(counter_reset), "reset", A_NOTHING);
  addmess(reinterpret_cast<method>(counter_min), "min", A_FLOAT, 0);
  addmess(reinterpret_cast<method>(counter_max), "max", A_FLOAT, 0);
  addmess(reinterpret_cast<method>(counter_up), "up", A_NOTHING);
  addmess(reinterpret_cast<method>(counter_down), "down", A_NOTHING);
  addmess(reinterpret_cast<method>(counter_updown), "updown", A_NOTHING);
  addmess(reinterpret_cast<method>(counter_inc), "inc", A_NOTHING);
  addmess(reinterpret_cast<method>(counter_dec), "dec", A_NOTHING);
  addmess(reinterpret_cast<method>(counter_assist), "assist", A_CANT, 0);
}

}  // namespace

static const bool registered = (standin::register_host_class("counter", counter_main), true);
