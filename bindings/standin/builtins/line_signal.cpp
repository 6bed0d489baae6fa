// line~: a signal that ramps from its value to targets. A number at the left jumps to it (or,
// after a ramp time at the right inlet, ramps to it in that time, and the ramp time goes back to
// 0); a list "target time [target time ...]" ramps to each target in its time in ms, one after
// the other; "stop" holds the value where it is. A ramp that a message starts begins with the
// next vector and reaches its target on the sample its time ends (at least one sample later),
// moving by an equal step on each sample (kept in double, sent as float32). The right outlet
// sends bang after the last target is reached, at the next vector boundary. A message's
// targets wait in a slot of their own until the perform routine takes them at the start of its
// next vector, so that messages may come while the chain runs on a thread of its own.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

#include "box_output.h"
#include "skeleton.h"

namespace {

struct Segment {
  double target;
  double ms;
};

// The slot between the message side and the perform routine: the handler fills it (waiting only
// while the routine copies it), the routine takes it without ever waiting.
enum Slot : int32_t { empty, filling, full, taking };

struct LineSignal {
  t_pxobject header;
  t_outlet* done;
  t_clock* clock;
  std::vector<Segment>* segments;  // the perform routine's: still to start, in order
  std::vector<Segment>* pending;   // the message side's, handed over through `slot`
  std::atomic<int32_t> slot;
  size_t next_segment;
  double value;
  double step;
  int64_t samples_left;  // of the ramp running
  double next_ramp_ms;   // from the right inlet, for the next number
  double samples_per_ms;
};

t_class* the_class;

constexpr size_t max_segments = 256;

void start_segment(LineSignal* x) {
  const Segment& s = (*x->segments)[x->next_segment++];
  // At most 1e15 samples (some 700 years at 44.1 kHz), so that the count fits.
  const auto samples =
      static_cast<int64_t>(std::llround(std::min(std::max(0.0, s.ms) * x->samples_per_ms, 1e15)));
  if (samples <= 0 || !std::isfinite(s.ms)) {
    x->value = s.target;
    x->samples_left = 0;
    return;
  }
  x->step = (s.target - x->value) / static_cast<double>(samples);
  x->samples_left = samples;
}

t_int* line_perform(t_int* w) {
  auto* x = dp::perform_record<LineSignal>(w, 1);
  float* out = dp::perform_vector(w, 2);
  const int32_t n = dp::perform_count(w, 3);
  if (x->header.z_disabled) return w + 4;
  int32_t expected = full;
  if (x->slot.compare_exchange_strong(expected, taking, std::memory_order_acquire)) {
    x->segments->assign(x->pending->begin(), x->pending->end());  // within the reserved room
    x->slot.store(empty, std::memory_order_release);
    x->next_segment = 0;
    x->samples_left = 0;
  }
  const std::vector<Segment>& segments = *x->segments;
  for (int32_t i = 0; i < n; ++i) {
    while (x->samples_left == 0 && x->next_segment < segments.size()) {
      start_segment(x);
      if (x->samples_left == 0 && x->next_segment == segments.size()) clock_delay(x->clock, 0);
    }
    if (x->samples_left > 0) {
      if (--x->samples_left == 0) {
        x->value = segments[x->next_segment - 1].target;
        if (x->next_segment == segments.size()) clock_delay(x->clock, 0);
      } else {
        x->value += x->step;
      }
    }
    out[i] = static_cast<float>(x->value);
  }
  return w + 4;
}

void line_dsp(LineSignal* x, t_signal** sp, int16_t*) {
  x->samples_per_ms = sp[0]->s_sr / 1000.0;
  dsp_add(line_perform, 3, x, sp[2]->s_vec, static_cast<t_int>(sp[0]->s_n));
}

void line_tick(LineSignal* x) { outlet_bang(x->done); }

void* line_new(double value) {
  auto* x = static_cast<LineSignal*>(newobject(the_class));
  if (!x) return nullptr;
  z_dsp_setup(&x->header, 2);
  x->done = outlet_new(x, nullptr);
  outlet_new(x, "signal");
  x->clock = clock_new(x, reinterpret_cast<method>(line_tick));
  x->segments = new std::vector<Segment>;
  x->segments->reserve(max_segments);
  x->pending = new std::vector<Segment>;
  x->pending->reserve(max_segments);
  x->value = value;
  x->samples_per_ms = sys_getsr() / 1000.0;
  return x;
}

void line_free(LineSignal* x) {
  freeobject(x->clock);
  delete x->segments;
  delete x->pending;
  z_dsp_free(&x->header);
}

void replace_segments(LineSignal* x, const std::vector<Segment>& segments) {
  // Empty, or full with targets not taken yet (replaced): the slot is ours once the routine is
  // not copying it.
  for (;;) {
    int32_t state = x->slot.load(std::memory_order_acquire);
    if (state != taking && x->slot.compare_exchange_weak(state, filling, std::memory_order_acquire))
      break;
  }
  x->pending->assign(segments.begin(), segments.end());
  x->slot.store(full, std::memory_order_release);
}

void line_float(LineSignal* x, double value) {
  if (proxy_getinlet(&x->header.z_ob) == 1) {
    x->next_ramp_ms = value;
    return;
  }
  replace_segments(x, {{value, x->next_ramp_ms}});
  x->next_ramp_ms = 0;
}

void line_list(LineSignal* x, t_symbol*, long argc, t_atom* argv) {
  if (proxy_getinlet(&x->header.z_ob) == 1 || argc > static_cast<long>(2 * max_segments)) {
    error("line~: the left inlet takes up to %zu target and time pairs", max_segments);
    return;
  }
  std::vector<Segment> segments;
  for (long k = 0; k < argc; k += 2) {
    Segment s{0, 0};
    if (!dp::number_at(argc, argv, k, &s.target) ||
        (k + 1 < argc && !dp::number_at(argc, argv, k + 1, &s.ms))) {
      error("line~: a list of numbers is needed");
      return;
    }
    segments.push_back(s);
  }
  replace_segments(x, segments);
  x->next_ramp_ms = 0;
}

void line_stop(LineSignal* x) { replace_segments(x, {}); }

void line_assist(LineSignal*, void*, int32_t which, int32_t index, char* text) {
  static const char* const inlets[] = {"Target, or target and time pairs",
                                       "(float) Ramp time in ms for the next target"};
  static const char* const outlets[] = {"(signal) Ramp", "bang when the last target is reached"};
  dp::assist_from_tables(which, index, text, inlets, outlets);
}

void line_main() {
  setup(&the_class, reinterpret_cast<method>(line_new), reinterpret_cast<method>(line_free),
        sizeof(LineSignal), nullptr, A_DEFFLOAT, 0);
  addmess(reinterpret_cast<method>(line_dsp), "dsp", A_CANT, 0);
  addfloat(reinterpret_cast<method>(line_float));
  addmess(reinterpret_cast<method>(line_list), "list", A_GIMME, 0);
  addmess(reinterpret_cast<method>(line_stop), "stop", A_NOTHING);
  addmess(reinterpret_cast<method>(line_assist), "assist", A_CANT, 0);
  z_add_signalmethod();
}

}  // namespace

static const bool registered = (standin::register_host_class("line~", line_main), true);
