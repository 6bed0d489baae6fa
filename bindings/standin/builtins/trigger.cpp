// trigger (t): sends what comes in out of each outlet, right to left, as its argument for the
// outlet says: b bang, f float, i int, l list, s symbol, a anything (the message as it came);
// a number or any other word is a constant that goes out as it is. With no arguments it is
// "i i". A message that comes back to the box through a loop while it is sending is dropped.
#include <cmath>
#include <string>
#include <vector>

#include "hires.h"
#include "box_output.h"
#include "skeleton.h"

namespace {

enum class Kind { bang, floating, integer, list, symbol, anything, constant };

struct Outlet {
  Kind kind;
  t_atom constant;  // for Kind::constant
  t_outlet* outlet;
};

struct Trigger {
  t_object header;
  std::vector<Outlet>* outlets;  // left to right
  int32_t sending;
};

t_class* trigger_class;
t_class* t_class_;

constexpr long max_outlets = 256;

Kind kind_of(const t_atom& a) {
  if (a.a_type != A_SYM) return Kind::constant;
  const std::string word = a.a_w.w_sym->s_name;
  if (word == "b" || word == "bang") return Kind::bang;
  if (word == "f" || word == "float") return Kind::floating;
  if (word == "i" || word == "int") return Kind::integer;
  if (word == "l" || word == "list") return Kind::list;
  if (word == "s" || word == "symbol") return Kind::symbol;
  if (word == "a" || word == "anything") return Kind::anything;
  return Kind::constant;
}

void* trigger_new(t_symbol*, long argc, t_atom* argv) {
  std::vector<t_atom> arguments(argv, argv + argc);
  if (arguments.empty()) arguments = {standin::make_symbol("i"), standin::make_symbol("i")};
  if (static_cast<long>(arguments.size()) > max_outlets) {
    error("trigger: %zu outlets refused: at most %ld", arguments.size(), max_outlets);
    return nullptr;
  }
  auto* x = static_cast<Trigger*>(newobject(standin::class_being_created()));
  if (!x) return nullptr;
  x->outlets = new std::vector<Outlet>;
  for (const t_atom& a : arguments) x->outlets->push_back({kind_of(a), a, nullptr});
  // Each new outlet goes left of the ones before it.
  for (auto it = x->outlets->rbegin(); it != x->outlets->rend(); ++it)
    it->outlet = outlet_new(x, nullptr);
  return x;
}

void trigger_free(Trigger* x) { delete x->outlets; }

// One outlet's share of a message: selector and atoms as they came in.
void send_out(const Outlet& o, t_symbol* selector, long argc, const t_atom* argv) {
  const std::string sel = selector->s_name;
  const bool numeric = sel == "int" || sel == "float" || sel == "list";
  const double number = numeric && argc > 0 ? atom_getfloatarg(0, argc, argv) : 0.0;
  switch (o.kind) {
    case Kind::bang:
      outlet_bang(o.outlet);
      return;
    case Kind::floating:
      standin::outlet_float(o.outlet, number);
      return;
    case Kind::integer:
      standin::outlet_int(o.outlet, dp::truncate_int32(number));
      return;
    case Kind::list:
      if (sel == "bang")
        outlet_bang(o.outlet);
      else
        standin::outlet_anything(o.outlet, selector, argc, argv);
      return;
    case Kind::symbol: {
      if (numeric || sel == "bang") {
        error("trigger: a %s has no symbol for its s outlet", sel.c_str());
        return;
      }
      t_symbol* word = sel == "symbol" ? atom_getsymarg(0, argc, argv) : selector;
      const t_atom a = standin::make_symbol(word->s_name);
      standin::outlet_anything(o.outlet, gensym("symbol"), 1, &a);
      return;
    }
    case Kind::anything:
      standin::outlet_anything(o.outlet, selector, argc, argv);
      return;
    case Kind::constant:
      standin::outlet_atoms(o.outlet, {o.constant});
      return;
  }
}

void trigger_anything(Trigger* x, t_symbol* selector, long argc, t_atom* argv) {
  standin::send_unless_looping(&x->sending, "trigger", [&] {
    const std::vector<Outlet>& outlets = *x->outlets;
    for (auto it = outlets.rbegin(); it != outlets.rend(); ++it)
      send_out(*it, selector, argc, argv);
  });
}

void trigger_bang(Trigger* x) { trigger_anything(x, gensym("bang"), 0, nullptr); }

void trigger_int(Trigger* x, int32_t value) {
  t_atom a = standin::make_int(value);
  trigger_anything(x, gensym("int"), 1, &a);
}

void trigger_float(Trigger* x, double value) {
  t_atom a = standin::make_float(static_cast<float>(value));
  trigger_anything(x, gensym("float"), 1, &a);
}

void trigger_assist(Trigger* x, void*, int32_t which, int32_t index, char* text) {
  if (which == ASSIST_INLET && index == 0) {
    std::snprintf(text, 512, "Anything, sent out of each outlet right to left");
  } else if (which == ASSIST_OUTLET && index >= 0 &&
             index < static_cast<int32_t>(x->outlets->size())) {
    const t_atom& a = (*x->outlets)[static_cast<size_t>(index)].constant;
    std::snprintf(text, 512, "Outlet %d: %s", index, standin::atom_text(a).c_str());
  }
}

void trigger_setup(t_class** cls) {
  setup(cls, reinterpret_cast<method>(trigger_new), reinterpret_cast<method>(trigger_free),
        sizeof(Trigger), nullptr, A_GIMME, 0);
  addbang(reinterpret_cast<method>(trigger_bang));
  addint(reinterpret_cast<method>(trigger_int));
  addfloat(reinterpret_cast<method>(trigger_float));
  addmess(reinterpret_cast<method>(trigger_anything), "list", A_GIMME, 0);
  addmess(reinterpret_cast<method>(trigger_anything), "anything", A_GIMME, 0);
  addmess(reinterpret_cast<method>(trigger_assist), "assist", A_CANT, 0);
}

}  // namespace

static const bool registered =
    (standin::register_host_class("trigger", [] { trigger_setup(&trigger_class); }),
     standin::register_host_class("t", [] { trigger_setup(&t_class_); }), true);
