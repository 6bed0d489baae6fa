// noise~: white noise, evenly spread over [-1, 1). Each box has a generator of its own
// (xorshift32), seeded from the number of noise~ boxes made before it in the process, so that a
// patch renders the same bits on every run.
#include <cstdint>

#include "box_output.h"
#include "skeleton.h"

namespace {

struct Noise {
  t_pxobject header;
  uint32_t state;  // never 0
};

t_class* the_class;
uint32_t boxes_made = 0;

t_int* noise_perform(t_int* w) {
  auto* x = dp::perform_record<Noise>(w, 1);
  float* out = dp::perform_vector(w, 2);
  const int32_t n = dp::perform_count(w, 3);
  if (x->header.z_disabled) return w + 4;
  uint32_t s = x->state;
  for (int32_t i = 0; i < n; ++i) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    out[i] = static_cast<float>(static_cast<int32_t>(s)) * (1.0f / 2147483648.0f);
  }
  x->state = s;
  return w + 4;
}

void noise_dsp(Noise* x, t_signal** sp, int16_t*) {
  dsp_add(noise_perform, 3, x, sp[1]->s_vec, static_cast<t_int>(sp[0]->s_n));
}

void* noise_new() {
  auto* x = static_cast<Noise*>(newobject(the_class));
  if (!x) return nullptr;
  z_dsp_setup(&x->header, 1);
  outlet_new(x, "signal");
  x->state = 0x9e3779b9u ^ (++boxes_made * 0x85ebca6bu);
  if (x->state == 0) x->state = 1;
  return x;
}

void noise_assist(Noise*, void*, int32_t which, int32_t index, char* text) {
  static const char* const inlets[] = {"Takes nothing"};
  static const char* const outlets[] = {"(signal) White noise"};
  dp::assist_from_tables(which, index, text, inlets, outlets);
}

void noise_main() {
  setup(&the_class, reinterpret_cast<method>(noise_new), reinterpret_cast<method>(z_dsp_free),
        sizeof(Noise), nullptr, A_NOTHING);
  addmess(reinterpret_cast<method>(noise_dsp), "dsp", A_CANT, 0);
  addmess(reinterpret_cast<method>(noise_assist), "assist", A_CANT, 0);
  z_add_signalmethod();
}

}  // namespace

static const bool registered = (standin::register_host_class("noise~", noise_main), true);
