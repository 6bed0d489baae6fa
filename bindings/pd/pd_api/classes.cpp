// The Pd class of an external and its box methods: creation, freeing and messages at the main
// inlet (the dsp call is in graph.cpp).
#include <cstddef>
#include <vector>

#include "box.h"
#include "running_pd.h"

extern "C" {
#include <m_imp.h>
}

namespace dppd::pd {
namespace {

t_class* box_class = nullptr;
bool numbers_as_constants = false;

void* box_new(t_symbol*, int argc, t_atom* argv) {
  auto* box = reinterpret_cast<Box*>(pd_new(box_class));
  box->canvas = canvas_getcurrent();
  std::vector<Atom> atoms(static_cast<size_t>(argc > 0 ? argc : 0));
  to_bridge(argc, argv, atoms.data());
  box->instance = adapter::create(box, box->canvas, argc, atoms.data());
  if (!box->instance) {
    pd_free(&box->ob.ob_pd);
    return nullptr;
  }
  if (numbers_as_constants) make_constants(box, obj_nsiginlets(&box->ob));
  return box;
}

void box_free(Box* box) {
  void* instance = box->instance;
  box->instance = nullptr;
  adapter::destroy(instance);
#if PD_FLOATSIZE == 64
  free_wide_plan(box);
#endif
  free_own_vectors(box);
  free_constants(box);
}

void box_anything(Box* box, t_symbol* s, int argc, t_atom* argv) {
  std::vector<Atom> atoms(static_cast<size_t>(argc > 0 ? argc : 0));
  to_bridge(argc, argv, atoms.data());
  adapter::message(box->instance, 0, s, argc, atoms.data());
}

void box_float(Box* box, t_float f) {
  const Atom a{false, f, nullptr};
  adapter::message(box->instance, 0, &s_float, 1, &a);
}

void box_bang(Box* box) { adapter::message(box->instance, 0, &s_bang, 0, nullptr); }

// Pd would turn a symbol message into a list; the objects get it as the other host sends it.
void box_symbol(Box* box, t_symbol* s) {
  const Atom a{true, 0, s};
  adapter::message(box->instance, 0, &s_symbol, 1, &a);
}

// Pd's click in run mode (also a "click" message): the other host's double-click.
void box_click(Box* box, t_floatarg, t_floatarg, t_floatarg, t_floatarg, t_floatarg) {
  adapter::click(box->instance);
}

void box_list(Box* box, t_symbol*, int argc, t_atom* argv) {
  box_anything(box, &s_list, argc, argv);
}

}  // namespace

void to_bridge(int argc, const t_atom* argv, Atom* out) {
  for (int i = 0; i < argc; ++i) {
    if (argv[i].a_type == A_FLOAT)
      out[i] = {false, argv[i].a_w.w_float, nullptr};
    else if (argv[i].a_type == A_SYMBOL)
      out[i] = {true, 0, argv[i].a_w.w_symbol};
    else  // pointers, commas, semicolons, dollar signs: shown as a symbol of their own
      out[i] = {true, 0, gensym(argv[i].a_type == A_POINTER ? "(pointer)" : "(separator)")};
  }
}

bool make_class(const ClassDescription& description) {
  // Where the running Pd knows them, unconnected signal inlets arrive as scalar signals: the
  // connection flags come from Pd itself, and Pd adds no fills to the chain.
  int flags = CLASS_DEFAULT;
  if (description.signal && pd_has_scalar_inlets())
    flags |= no_promote_signal_flag | no_promote_left_flag;
  // And multichannel signals: the box runs a record of the object per channel (dsp.cpp).
  if (description.signal && pd_has_multichannel()) flags |= multichannel_flag;
  box_class = class_new(gensym(description.name), reinterpret_cast<t_newmethod>(box_new),
                        reinterpret_cast<t_method>(box_free), sizeof(Box), flags, A_GIMME, A_NULL);
  if (!box_class) return false;
  numbers_as_constants = description.signal && description.numbers_as_constants;
  if (description.signal) {
    // What CLASS_MAINSIGNALIN does, with offsetof instead of the macro's null-pointer arithmetic.
    class_domainsignalin(box_class, static_cast<int>(offsetof(Box, main_scalar)));
    class_addmethod(box_class, reinterpret_cast<t_method>(dsp_call), gensym("dsp"), A_CANT, A_NULL);
  }
  if (description.clickable)
    class_addmethod(box_class, reinterpret_cast<t_method>(box_click), gensym("click"), A_FLOAT,
                    A_FLOAT, A_FLOAT, A_FLOAT, A_FLOAT, A_NULL);
  // After the main signal inlet, which installs a float method of its own: numbers at the main
  // inlet reach the object, and the main inlet's scalar stays 0.
  class_addfloat(box_class, reinterpret_cast<t_method>(box_float));
  class_addbang(box_class, reinterpret_cast<t_method>(box_bang));
  class_addsymbol(box_class, reinterpret_cast<t_method>(box_symbol));
  class_addlist(box_class, reinterpret_cast<t_method>(box_list));
  class_addanything(box_class, reinterpret_cast<t_method>(box_anything));
  return true;
}

}  // namespace dppd::pd
