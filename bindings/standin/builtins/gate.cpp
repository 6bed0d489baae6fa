// gate: passes what reaches its right inlet out of one of its outlets, or none. The left inlet
// chooses: 0 closes the gate, 1 to N open that outlet (a larger number opens the last, a float
// is truncated); bang at the left switches between closed and the last outlet opened. The
// arguments are the number of outlets (1 to 100, default 1) and the one open at first (default
// 0, closed).
#include <algorithm>
#include <vector>

#include "box_output.h"
#include "hires.h"
#include "skeleton.h"

namespace {

struct Gate {
  t_pxobject header;  // its two inlets are made by z_dsp_setup; it is no signal object
  std::vector<t_outlet*>* outlets;
  int32_t open;       // 0 closed, else the outlet from 1
  int32_t last_open;  // what bang opens again
  int32_t sending;
};

t_class* the_class;

constexpr int32_t max_outlets = 100;

int32_t clamp_choice(const Gate* x, double value) {
  return std::clamp(dp::truncate_int32(value), 0, static_cast<int32_t>(x->outlets->size()));
}

void* gate_new(t_symbol*, long argc, t_atom* argv) {
  if (argc > 2 || (argc >= 1 && !standin::is_number(argv[0])) ||
      (argc == 2 && !standin::is_number(argv[1]))) {
    error("gate: the arguments are the number of outlets and the one open at first");
    return nullptr;
  }
  const int32_t count =
      argc >= 1 ? std::clamp(dp::truncate_int32(atom_getfloatarg(0, argc, argv)), 1, max_outlets)
                : 1;
  auto* x = static_cast<Gate*>(newobject(the_class));
  if (!x) return nullptr;
  z_dsp_setup(&x->header, 2);
  x->outlets = new std::vector<t_outlet*>(static_cast<size_t>(count));
  for (size_t k = x->outlets->size(); k-- > 0;) (*x->outlets)[k] = outlet_new(x, nullptr);
  x->open = clamp_choice(x, atom_getfloatarg(1, argc, argv));
  x->last_open = x->open ? x->open : 1;
  return x;
}

void gate_free(Gate* x) { delete x->outlets; }

void gate_anything(Gate* x, t_symbol* selector, long argc, t_atom* argv) {
  if (proxy_getinlet(&x->header.z_ob) == 0) {
    const std::string sel = selector->s_name;
    if ((sel == "int" || sel == "float" || sel == "list") && argc >= 1 && argv[0].a_type != A_SYM) {
      x->open = clamp_choice(x, atom_getfloatarg(0, argc, argv));
      if (x->open) x->last_open = x->open;
    } else if (sel == "bang") {
      x->open = x->open ? 0 : x->last_open;
    } else {
      error("gate: the left inlet takes the number of the outlet to open, not \"%s\"", sel.c_str());
    }
    return;
  }
  if (!x->open) return;
  standin::send_unless_looping(&x->sending, "gate", [&] {
    standin::outlet_anything((*x->outlets)[static_cast<size_t>(x->open - 1)], selector, argc, argv);
  });
}

void gate_bang(Gate* x) { gate_anything(x, gensym("bang"), 0, nullptr); }

void gate_int(Gate* x, int32_t value) {
  t_atom a = standin::make_int(value);
  gate_anything(x, gensym("int"), 1, &a);
}

void gate_float(Gate* x, double value) {
  t_atom a = standin::make_float(static_cast<float>(value));
  gate_anything(x, gensym("float"), 1, &a);
}

void gate_assist(Gate* x, void*, int32_t which, int32_t index, char* text) {
  if (which == ASSIST_INLET)
    std::snprintf(
        text, 512,
        index == 0 ? "(int) Outlet to open, 0 closes" : "Anything, passed to the open outlet");
  else if (index >= 0 && index < static_cast<int32_t>(x->outlets->size()))
    std::snprintf(text, 512, "Output when %d is chosen", index + 1);
}

void gate_main() {
  setup(&the_class, reinterpret_cast<method>(gate_new), reinterpret_cast<method>(gate_free),
        sizeof(Gate), nullptr, A_GIMME, 0);
  addbang(reinterpret_cast<method>(gate_bang));
  addint(reinterpret_cast<method>(gate_int));
  addfloat(reinterpret_cast<method>(gate_float));
  addmess(reinterpret_cast<method>(gate_anything), "list", A_GIMME, 0);
  addmess(reinterpret_cast<method>(gate_anything), "anything", A_GIMME, 0);
  addmess(reinterpret_cast<method>(gate_assist), "assist", A_CANT, 0);
}

}  // namespace

static const bool registered = (standin::register_host_class("gate", gate_main), true);
