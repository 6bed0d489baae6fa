// route: sends a message out of the outlet of the first argument it matches, without the
// matched word, and anything that matches nothing unchanged out of the rightmost outlet. A
// message's selector matches a word argument ("foo 1 2" at "route foo" sends "1 2"; "foo" alone
// sends bang); a number, or a list's first number, matches a number argument of the same value
// (an int or float sends bang, a list its other elements); the arguments int, float, list,
// symbol and bang match those messages whole and send them on. What is sent after the match goes
// out as a message box sends it. The right inlet replaces the first argument.
#include <string>
#include <vector>

#include "box_output.h"
#include "skeleton.h"

namespace {

struct Route {
  t_pxobject header;  // its two inlets are made by z_dsp_setup; it is no signal object
  std::vector<t_atom>* values;
  std::vector<t_outlet*>* outlets;  // one per value, then the rejected messages
  int32_t sending;
};

t_class* the_class;

constexpr long max_values = 255;

void* route_new(t_symbol*, long argc, t_atom* argv) {
  if (argc > max_values) {
    error("route: %ld values refused: at most %ld", argc, max_values);
    return nullptr;
  }
  auto* x = static_cast<Route*>(newobject(the_class));
  if (!x) return nullptr;
  z_dsp_setup(&x->header, 2);
  x->values = new std::vector<t_atom>(argv, argv + argc);
  if (argc == 0) x->values->push_back(standin::make_int(0));
  x->outlets = new std::vector<t_outlet*>(x->values->size() + 1);
  for (size_t k = x->outlets->size(); k-- > 0;) (*x->outlets)[k] = outlet_new(x, nullptr);
  return x;
}

void route_free(Route* x) {
  delete x->values;
  delete x->outlets;
}

bool is_word(const t_atom& a, const std::string& word) {
  return a.a_type == A_SYM && word == a.a_w.w_sym->s_name;
}

void route_anything(Route* x, t_symbol* selector, long argc, t_atom* argv) {
  const std::string sel = selector->s_name;
  if (proxy_getinlet(&x->header.z_ob) == 1) {
    if ((sel == "int" || sel == "float" || sel == "symbol") && argc == 1)
      (*x->values)[0] = argv[0];
    else if (sel != "list" && argc == 0)
      (*x->values)[0] = standin::make_symbol(sel.c_str());
    else
      error("route: the right inlet takes one number or word");
    return;
  }
  const bool number = sel == "int" || sel == "float";
  const bool numeric_list = sel == "list" && argc > 0 && argv[0].a_type != A_SYM;
  standin::send_unless_looping(&x->sending, "route", [&] {
    const std::vector<t_atom>& values = *x->values;
    for (size_t k = 0; k < values.size(); ++k) {
      const t_atom& v = values[k];
      t_outlet* out = (*x->outlets)[k];
      if (v.a_type != A_SYM) {
        if ((number || numeric_list) &&
            atom_getfloatarg(0, 1, &v) == atom_getfloatarg(0, argc, argv)) {
          standin::outlet_atoms(out, std::vector<t_atom>(argv + 1, argv + argc));
          return;
        }
      } else if (is_word(v, sel)) {
        if (number || sel == "list" || sel == "symbol" || sel == "bang")
          standin::outlet_anything(out, selector, argc, argv);  // the type itself: sent whole
        else
          standin::outlet_atoms(out, std::vector<t_atom>(argv, argv + argc));
        return;
      }
    }
    standin::outlet_anything(x->outlets->back(), selector, argc, argv);
  });
}

void route_bang(Route* x) { route_anything(x, gensym("bang"), 0, nullptr); }

void route_int(Route* x, int32_t value) {
  t_atom a = standin::make_int(value);
  route_anything(x, gensym("int"), 1, &a);
}

void route_float(Route* x, double value) {
  t_atom a = standin::make_float(static_cast<float>(value));
  route_anything(x, gensym("float"), 1, &a);
}

void route_assist(Route* x, void*, int32_t which, int32_t index, char* text) {
  const auto values = static_cast<int32_t>(x->values->size());
  if (which == ASSIST_INLET)
    std::snprintf(text, 512, index == 0 ? "Input to be routed" : "Replaces the first argument");
  else if (index >= 0 && index < values)
    std::snprintf(text, 512, "Input that starts with %s, without it",
                  standin::atom_text((*x->values)[static_cast<size_t>(index)]).c_str());
  else if (index == values)
    std::snprintf(text, 512, "Input that matches nothing");
}

void route_main() {
  setup(&the_class, reinterpret_cast<method>(route_new), reinterpret_cast<method>(route_free),
        sizeof(Route), nullptr, A_GIMME, 0);
  addbang(reinterpret_cast<method>(route_bang));
  addint(reinterpret_cast<method>(route_int));
  addfloat(reinterpret_cast<method>(route_float));
  addmess(reinterpret_cast<method>(route_anything), "list", A_GIMME, 0);
  addmess(reinterpret_cast<method>(route_anything), "anything", A_GIMME, 0);
  addmess(reinterpret_cast<method>(route_assist), "assist", A_CANT, 0);
}

}  // namespace

static const bool registered = (standin::register_host_class("route", route_main), true);
