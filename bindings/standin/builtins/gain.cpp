// gain~: the host's gain slider, offline. Its position (0 to 157, an int) sets the gain: 0 is
// silence, and each step above it 0.6 dB more, so that 128 is unity (the gain is
// 1.071519^(position - 128)). A number at the left inlet sets the position and sends it out of
// the right outlet; "set N" sets it without sending; bang sends it; "@initial N" is the position
// at load, sent on loadbang. A new gain is reached in a straight line over the ramp time (the
// right inlet, in ms; default 20), from the next vector on. The signal is scaled in float32.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>

#include "box_output.h"
#include "hires.h"
#include "skeleton.h"

namespace {

constexpr int32_t top_position = 157;
constexpr double step_ratio = 1.071519;  // 0.6 dB

struct Gain {
  t_pxobject header;
  t_outlet* position_out;
  std::atomic<double> target;  // the gain the position asks for
  double current;
  double ramp_target;  // the target of the ramp running (or done)
  double step;
  int64_t samples_left;
  double ramp_ms;
  double samples_per_ms;
  int32_t position;
  int32_t initial;  // -1 for none
  int32_t sending;
};

t_class* the_class;

double gain_at(int32_t position) {
  return position <= 0 ? 0.0 : std::pow(step_ratio, position - 128);
}

t_int* gain_perform(t_int* w) {
  auto* x = dp::perform_record<Gain>(w, 1);
  const float* in = dp::perform_vector(w, 2);
  float* out = dp::perform_vector(w, 3);
  const int32_t n = dp::perform_count(w, 4);
  if (x->header.z_disabled) return w + 5;
  const double target = x->target.load(std::memory_order_relaxed);
  if (target != x->ramp_target) {
    // A new gain: a straight line to it over the ramp time, from this vector on.
    const double ramp = std::atomic_ref<double>(x->ramp_ms).load(std::memory_order_relaxed);
    x->samples_left = std::max<int64_t>(1, std::llround(std::min(ramp * x->samples_per_ms, 1e15)));
    x->step = (target - x->current) / static_cast<double>(x->samples_left);
    x->ramp_target = target;
  }
  for (int32_t i = 0; i < n; ++i) {
    if (x->samples_left > 0) x->current = --x->samples_left == 0 ? target : x->current + x->step;
    out[i] = in[i] * static_cast<float>(x->current);
  }
  return w + 5;
}

void gain_dsp(Gain* x, t_signal** sp, int16_t*) {
  x->samples_per_ms = sp[0]->s_sr / 1000.0;
  dsp_add(gain_perform, 4, x, sp[0]->s_vec, sp[2]->s_vec, static_cast<t_int>(sp[0]->s_n));
}

void* gain_new(t_symbol*, long argc, t_atom* argv) {
  int32_t initial = -1;
  for (long k = 0; k < argc; k += 2) {
    const std::string word = argv[k].a_type == A_SYM ? argv[k].a_w.w_sym->s_name : "";
    if (word != "@initial" || k + 1 >= argc || !standin::is_number(argv[k + 1])) {
      error("gain~: %s refused: the argument is @initial with a position",
            standin::atom_text(argv[k]).c_str());
      return nullptr;
    }
    initial = std::clamp(dp::truncate_int32(atom_getfloatarg(k + 1, argc, argv)), 0, top_position);
  }
  auto* x = static_cast<Gain*>(newobject(the_class));
  if (!x) return nullptr;
  z_dsp_setup(&x->header, 2);
  x->position_out = outlet_new(x, nullptr);
  outlet_new(x, "signal");
  x->ramp_ms = 20;
  x->initial = initial;
  x->position = std::max(0, initial);
  x->current = gain_at(x->position);
  x->target.store(x->current);
  x->ramp_target = x->current;
  x->samples_per_ms = sys_getsr() / 1000.0;
  return x;
}

void gain_set(Gain* x, double value) {
  x->position = std::clamp(dp::truncate_int32(value), 0, top_position);
  x->target.store(gain_at(x->position), std::memory_order_relaxed);
}

void gain_bang(Gain* x) {
  standin::send_unless_looping(&x->sending, "gain~",
                               [&] { standin::outlet_int(x->position_out, x->position); });
}

void gain_float(Gain* x, double value) {
  if (proxy_getinlet(&x->header.z_ob) == 1) {
    std::atomic_ref<double>(x->ramp_ms).store(std::max(0.0, value), std::memory_order_relaxed);
    return;
  }
  gain_set(x, value);
  gain_bang(x);
}

void gain_loadbang(Gain* x) {
  if (x->initial >= 0) gain_float(x, x->initial);
}

void gain_assist(Gain*, void*, int32_t which, int32_t index, char* text) {
  static const char* const inlets[] = {"(signal) Input, (int) position 0 to 157",
                                       "(float) Ramp time in ms"};
  static const char* const outlets[] = {"(signal) Input times the gain", "(int) Position"};
  dp::assist_from_tables(which, index, text, inlets, outlets);
}

void gain_main() {
  setup(&the_class, reinterpret_cast<method>(gain_new), reinterpret_cast<method>(z_dsp_free),
        sizeof(Gain), nullptr, A_GIMME, 0);
  addmess(reinterpret_cast<method>(gain_dsp), "dsp", A_CANT, 0);
  addbang(reinterpret_cast<method>(gain_bang));
  addfloat(reinterpret_cast<method>(gain_float));
  addmess(reinterpret_cast<method>(gain_set), "set", A_FLOAT, 0);
  addmess(reinterpret_cast<method>(gain_loadbang), "loadbang", A_NOTHING);
  addmess(reinterpret_cast<method>(gain_assist), "assist", A_CANT, 0);
  z_add_signalmethod();
}

}  // namespace

static const bool registered = (standin::register_host_class("gain~", gain_main), true);
