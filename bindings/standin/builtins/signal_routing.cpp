// selector~ and gate~: a number at the left inlet chooses a signal path (0 none, 1 to N that
// one; a float is truncated, a number beyond N chooses none). The arguments are N (default 1,
// at most 64) and the path chosen at first (default 0).
// selector~ N: the left inlet chooses which of the N signal inlets after it comes out.
// gate~ N: the signal at the right inlet comes out of the chosen one of N outlets; the others
// send zeros.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include "box_output.h"
#include "hires.h"
#include "skeleton.h"

namespace {

constexpr int32_t max_paths = 64;

struct Routing {
  t_pxobject header;
  std::vector<float*>* vectors;  // selector~: the inputs; gate~: the outlets (from the dsp call)
  int32_t paths;
  int32_t choice;  // 0 none, else from 1
  int32_t gate;    // nonzero for gate~
};

t_class* selector_class;
t_class* gate_class;

int32_t load_choice(const Routing* x) {
  return std::atomic_ref<int32_t>(const_cast<int32_t&>(x->choice)).load(std::memory_order_relaxed);
}

t_int* selector_perform(t_int* w) {
  const auto* x = dp::perform_record<Routing>(w, 1);
  float* out = dp::perform_vector(w, 2);
  const int32_t n = dp::perform_count(w, 3);
  if (x->header.z_disabled) return w + 4;
  const int32_t choice = load_choice(x);
  if (choice >= 1 && choice <= x->paths)
    std::memmove(out, (*x->vectors)[static_cast<size_t>(choice - 1)], sizeof(float) * n);
  else
    std::fill_n(out, n, 0.0f);
  return w + 4;
}

t_int* gate_perform(t_int* w) {
  const auto* x = dp::perform_record<Routing>(w, 1);
  const float* in = dp::perform_vector(w, 2);
  const int32_t n = dp::perform_count(w, 3);
  if (x->header.z_disabled) return w + 4;
  const int32_t choice = load_choice(x);
  const std::vector<float*>& outs = *x->vectors;
  // The chosen outlet first: in place, an outlet may be the input's own vector.
  if (choice >= 1 && choice <= x->paths)
    std::memmove(outs[static_cast<size_t>(choice - 1)], in, sizeof(float) * n);
  for (int32_t k = 0; k < x->paths; ++k)
    if (k != choice - 1) std::fill_n(outs[static_cast<size_t>(k)], n, 0.0f);
  return w + 4;
}

void routing_dsp(Routing* x, t_signal** sp, int16_t*) {
  const t_int n = sp[0]->s_n;
  std::vector<float*>& vectors = *x->vectors;
  if (x->gate) {
    for (int32_t k = 0; k < x->paths; ++k) vectors[static_cast<size_t>(k)] = sp[2 + k]->s_vec;
    dsp_add(gate_perform, 3, x, sp[1]->s_vec, n);
  } else {
    for (int32_t k = 0; k < x->paths; ++k) vectors[static_cast<size_t>(k)] = sp[1 + k]->s_vec;
    dsp_add(selector_perform, 3, x, sp[1 + x->paths]->s_vec, n);
  }
}

void* routing_new(t_symbol*, long argc, t_atom* argv) {
  t_class* cls = standin::class_being_created();
  const bool gate = cls == gate_class;
  const char* name = gate ? "gate~" : "selector~";
  if (argc > 2 || (argc >= 1 && !standin::is_number(argv[0])) ||
      (argc == 2 && !standin::is_number(argv[1]))) {
    error("%s: the arguments are the number of paths and the one chosen at first", name);
    return nullptr;
  }
  const int32_t paths = argc >= 1 ? dp::truncate_int32(atom_getfloatarg(0, argc, argv)) : 1;
  if (paths < 1 || paths > max_paths) {
    error("%s: %d paths refused: 1 to %d", name, paths, max_paths);
    return nullptr;
  }
  auto* x = static_cast<Routing*>(newobject(cls));
  if (!x) return nullptr;
  z_dsp_setup(&x->header, gate ? 2 : 1 + paths);
  for (int32_t k = 0; k < (gate ? paths : 1); ++k) outlet_new(x, "signal");
  x->vectors = new std::vector<float*>(static_cast<size_t>(paths), nullptr);
  x->paths = paths;
  x->gate = gate;
  x->choice = std::max(0, dp::truncate_int32(atom_getfloatarg(1, argc, argv)));
  return x;
}

void routing_free(Routing* x) {
  delete x->vectors;
  z_dsp_free(&x->header);
}

void routing_int(Routing* x, int32_t value) {
  if (proxy_getinlet(&x->header.z_ob) != 0) {
    error("%s: a number goes to the left inlet, which chooses", x->gate ? "gate~" : "selector~");
    return;
  }
  std::atomic_ref<int32_t>(x->choice).store(std::max(0, value), std::memory_order_relaxed);
}

void routing_float(Routing* x, double value) { routing_int(x, dp::truncate_int32(value)); }

void routing_assist(Routing* x, void*, int32_t which, int32_t index, char* text) {
  if (which == ASSIST_INLET && index == 0)
    std::snprintf(text, 512, "(int) Path chosen, 0 for none");
  else if (which == ASSIST_INLET && index >= 1)
    std::snprintf(text, 512, x->gate ? "(signal) Input" : "(signal) Input %d", index);
  else if (which == ASSIST_OUTLET && index >= 0)
    std::snprintf(text, 512, x->gate ? "(signal) Output %d" : "(signal) The chosen input",
                  index + 1);
}

void routing_setup(t_class** cls) {
  setup(cls, reinterpret_cast<method>(routing_new), reinterpret_cast<method>(routing_free),
        sizeof(Routing), nullptr, A_GIMME, 0);
  addmess(reinterpret_cast<method>(routing_dsp), "dsp", A_CANT, 0);
  addint(reinterpret_cast<method>(routing_int));
  addfloat(reinterpret_cast<method>(routing_float));
  addmess(reinterpret_cast<method>(routing_assist), "assist", A_CANT, 0);
  z_add_signalmethod();
}

}  // namespace

static const bool registered =
    (standin::register_host_class("selector~", [] { routing_setup(&selector_class); }),
     standin::register_host_class("gate~", [] { routing_setup(&gate_class); }), true);
