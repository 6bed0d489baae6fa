// select (sel): bangs the outlet of the first argument that the input matches, and sends
// anything else unchanged out of the rightmost outlet. A number matches an int argument when its
// whole part (truncated) equals it and a float argument when it is that float; a word ("foo" or
// "symbol foo") matches a word argument. With one argument or none, the right inlet replaces
// the value matched; with none the box matches 0.
#include <string>
#include <vector>

#include "box_output.h"
#include "hires.h"
#include "skeleton.h"

namespace {

struct Select {
  t_pxobject header;  // its inlets are made by z_dsp_setup; it is no signal object
  std::vector<t_atom>* values;
  std::vector<t_outlet*>* outlets;  // one per value, then the rejected messages
  int32_t sending;
};

t_class* select_class;
t_class* sel_class;

constexpr long max_values = 255;

void* select_new(t_symbol*, long argc, t_atom* argv) {
  if (argc > max_values) {
    error("select: %ld values refused: at most %ld", argc, max_values);
    return nullptr;
  }
  auto* x = static_cast<Select*>(newobject(standin::class_being_created()));
  if (!x) return nullptr;
  z_dsp_setup(&x->header, argc <= 1 ? 2 : 1);
  x->values = new std::vector<t_atom>(argv, argv + argc);
  if (argc == 0) x->values->push_back(standin::make_int(0));
  x->outlets = new std::vector<t_outlet*>(x->values->size() + 1);
  for (size_t k = x->outlets->size(); k-- > 0;) (*x->outlets)[k] = outlet_new(x, nullptr);
  return x;
}

void select_free(Select* x) {
  delete x->values;
  delete x->outlets;
}

bool matches(const t_atom& value, t_symbol* selector, long argc, const t_atom* argv) {
  const std::string sel = selector->s_name;
  if (sel == "int" || sel == "float") {
    const double number = atom_getfloatarg(0, argc, argv);
    if (value.a_type == A_LONG) return dp::truncate_int32(number) == value.a_w.w_long;
    if (value.a_type == A_FLOAT) return static_cast<float>(number) == value.a_w.w_float;
    return false;
  }
  if (value.a_type != A_SYM) return false;
  if (sel == "symbol") return argc >= 1 && atom_getsymarg(0, argc, argv) == value.a_w.w_sym;
  return argc == 0 && selector == value.a_w.w_sym;
}

void select_anything(Select* x, t_symbol* selector, long argc, t_atom* argv) {
  if (proxy_getinlet(&x->header.z_ob) == 1) {
    const std::string sel = selector->s_name;
    const bool number = sel == "int" || sel == "float";
    if (number && argc == 1)
      (*x->values)[0] = argv[0];
    else if (sel == "symbol" && argc == 1 && argv[0].a_type == A_SYM)
      (*x->values)[0] = argv[0];
    else if (!number && sel != "list" && argc == 0)
      (*x->values)[0] = standin::make_symbol(sel.c_str());
    else
      error("select: the right inlet takes one number or word");
    return;
  }
  standin::send_unless_looping(&x->sending, "select", [&] {
    const std::vector<t_atom>& values = *x->values;
    for (size_t k = 0; k < values.size(); ++k) {
      if (matches(values[k], selector, argc, argv)) {
        outlet_bang((*x->outlets)[k]);
        return;
      }
    }
    standin::outlet_anything(x->outlets->back(), selector, argc, argv);
  });
}

void select_bang(Select* x) { select_anything(x, gensym("bang"), 0, nullptr); }

void select_int(Select* x, int32_t value) {
  t_atom a = standin::make_int(value);
  select_anything(x, gensym("int"), 1, &a);
}

void select_float(Select* x, double value) {
  t_atom a = standin::make_float(static_cast<float>(value));
  select_anything(x, gensym("float"), 1, &a);
}

void select_assist(Select* x, void*, int32_t which, int32_t index, char* text) {
  const auto values = static_cast<int32_t>(x->values->size());
  if (which == ASSIST_INLET)
    std::snprintf(text, 512, index == 0 ? "Input to be matched" : "Replaces the value matched");
  else if (index >= 0 && index < values)
    std::snprintf(text, 512, "bang when the input is %s",
                  standin::atom_text((*x->values)[static_cast<size_t>(index)]).c_str());
  else if (index == values)
    std::snprintf(text, 512, "Input that matches nothing");
}

void select_setup(t_class** cls) {
  setup(cls, reinterpret_cast<method>(select_new), reinterpret_cast<method>(select_free),
        sizeof(Select), nullptr, A_GIMME, 0);
  addbang(reinterpret_cast<method>(select_bang));
  addint(reinterpret_cast<method>(select_int));
  addfloat(reinterpret_cast<method>(select_float));
  addmess(reinterpret_cast<method>(select_anything), "list", A_GIMME, 0);
  addmess(reinterpret_cast<method>(select_anything), "anything", A_GIMME, 0);
  addmess(reinterpret_cast<method>(select_assist), "assist", A_CANT, 0);
}

}  // namespace

static const bool registered =
    (standin::register_host_class("select", [] { select_setup(&select_class); }),
     standin::register_host_class("sel", [] { select_setup(&sel_class); }), true);
