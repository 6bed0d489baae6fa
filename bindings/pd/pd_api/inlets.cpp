// Secondary inlets and outlets of a box, and numbers on secondary signal inlets.
//
// Pd keeps a number sent to a secondary signal inlet as the inlet's scalar and tells the object
// nothing. The objects need such numbers at once, with the inlet's position. So Pd's inlet
// class has its float and list methods wrapped, once per loaded external: a wrapper that sees
// a signal inlet whose destination is one of this external's proxies hands the number to the
// box; anything else goes on to the method it replaced (Pd's own, or another external's
// wrapper). The wrapper reads Pd's private inlet record through a mirror of its layout, which
// is checked against Pd's public accessors on the first inlet made; where it does not match,
// nothing is wrapped and the numbers are polled once per vector instead (graph.cpp).
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "box.h"

extern "C" {
#include <m_imp.h>
}

namespace dppd::pd {
namespace {

// Pd 0.53's inlet record, as far as the wrapper reads it.
struct MirrorInlet {
  t_pd pd;
  MirrorInlet* next;
  t_object* owner;
  t_pd* dest;
  t_symbol* symfrom;
  union {
    t_symbol* symto;
    t_float floatsignalvalue;
  } un;
};

t_class* proxy_class = nullptr;
t_class* wrapped_inlet_class = nullptr;
t_floatmethod original_float = nullptr;
t_listmethod original_list = nullptr;
enum class Wrapping { unchecked, wrapped, refused } wrapping = Wrapping::unchecked;

InletProxy* our_signal_proxy(t_pd* inlet) {
  auto* m = reinterpret_cast<MirrorInlet*>(inlet);
  if (m->symfrom != &s_signal || !m->dest || *m->dest != proxy_class) return nullptr;
  return reinterpret_cast<InletProxy*>(m->dest);
}

void wrapped_float(t_pd* inlet, t_float f) {
  if (InletProxy* p = our_signal_proxy(inlet)) {
    const Atom a{false, f, nullptr};
    adapter::message(p->owner->instance, p->index, &s_float, 1, &a);
    return;
  }
  original_float(inlet, f);
}

void wrapped_list(t_pd* inlet, t_symbol* s, int argc, t_atom* argv) {
  if (InletProxy* p = our_signal_proxy(inlet)) {
    std::vector<Atom> atoms(static_cast<size_t>(argc > 0 ? argc : 0));
    to_bridge(argc, argv, atoms.data());
    adapter::message(p->owner->instance, p->index, &s_list, argc, atoms.data());
    return;
  }
  original_list(inlet, s, argc, argv);
}

// Checks the mirror on a real inlet (index k of box, destination proxy) and wraps the class.
void wrap_inlet_class(t_inlet* inlet, Box* box, InletProxy* proxy, int k) {
  auto* m = reinterpret_cast<MirrorInlet*>(inlet);
  const bool layout_ok = m->owner == &box->ob && m->dest == &proxy->pd && m->symfrom == &s_signal &&
                         &m->un.floatsignalvalue == obj_findsignalscalar(&box->ob, k);
  t_class* c = *reinterpret_cast<t_class**>(inlet);
  // DP_PD_POLL_INLETS=1 in the environment chooses the fallback, so that it can be tested.
  const char* poll = std::getenv("DP_PD_POLL_INLETS");
  const bool asked_to_poll = poll && std::strcmp(poll, "1") == 0;
  if (!layout_ok || !c || !c->c_floatmethod || !c->c_listmethod || asked_to_poll) {
    wrapping = Wrapping::refused;
    post(
        "%s: Pd's inlets are not laid out as expected; numbers on signal inlets are read "
        "once per vector instead",
        class_getname(pd_class(&box->ob.ob_pd)));
    return;
  }
  wrapped_inlet_class = c;
  original_float = c->c_floatmethod;
  original_list = c->c_listmethod;
  c->c_floatmethod = wrapped_float;
  c->c_listmethod = wrapped_list;
  wrapping = Wrapping::wrapped;
}

// Messages other than numbers to a secondary signal inlet reach its destination as "fwd",
// with the selector first.
void proxy_forward(InletProxy* p, t_symbol*, int argc, t_atom* argv) {
  if (argc < 1 || argv[0].a_type != A_SYMBOL) return;
  std::vector<Atom> atoms(static_cast<size_t>(argc - 1));
  to_bridge(argc - 1, argv + 1, atoms.data());
  adapter::message(p->owner->instance, p->index, argv[0].a_w.w_symbol, argc - 1, atoms.data());
}

// A message-only inlet's destination gets everything through these.
void proxy_float(InletProxy* p, t_float f) {
  const Atom a{false, f, nullptr};
  adapter::message(p->owner->instance, p->index, &s_float, 1, &a);
}
void proxy_bang(InletProxy* p) { adapter::message(p->owner->instance, p->index, &s_bang, 0, nullptr); }
void proxy_anything(InletProxy* p, t_symbol* s, int argc, t_atom* argv) {
  std::vector<Atom> atoms(static_cast<size_t>(argc > 0 ? argc : 0));
  to_bridge(argc, argv, atoms.data());
  adapter::message(p->owner->instance, p->index, s, argc, atoms.data());
}
void proxy_symbol(InletProxy* p, t_symbol* s) {
  const Atom a{true, 0, s};
  adapter::message(p->owner->instance, p->index, &s_symbol, 1, &a);
}
void proxy_list(InletProxy* p, t_symbol*, int argc, t_atom* argv) {
  proxy_anything(p, &s_list, argc, argv);
}

InletProxy* new_proxy(Box* box, int index) {
  if (!proxy_class) {
    proxy_class =
        class_new(gensym("dp inlet"), nullptr, nullptr, sizeof(InletProxy), CLASS_PD, A_NULL);
    class_addmethod(proxy_class, reinterpret_cast<t_method>(proxy_forward), gensym("fwd"), A_GIMME,
                    A_NULL);
    class_addfloat(proxy_class, reinterpret_cast<t_method>(proxy_float));
    class_addbang(proxy_class, reinterpret_cast<t_method>(proxy_bang));
    class_addsymbol(proxy_class, reinterpret_cast<t_method>(proxy_symbol));
    class_addlist(proxy_class, reinterpret_cast<t_method>(proxy_list));
    class_addanything(proxy_class, reinterpret_cast<t_method>(proxy_anything));
  }
  auto* p = reinterpret_cast<InletProxy*>(pd_new(proxy_class));
  p->owner = box;
  p->index = index;
  return p;
}

}  // namespace

void* add_signal_inlet(void* opaque, int index) {
  auto* box = static_cast<Box*>(opaque);
  InletProxy* p = new_proxy(box, index);
  p->inlet = inlet_new(&box->ob, &p->pd, &s_signal, &s_signal);
  if (wrapping == Wrapping::unchecked) wrap_inlet_class(p->inlet, box, p, index);
  if (wrapping == Wrapping::refused) *obj_findsignalscalar(&box->ob, index) = NAN;
  return p;
}

void* add_message_inlet(void* opaque, int index) {
  auto* box = static_cast<Box*>(opaque);
  InletProxy* p = new_proxy(box, index);
  p->inlet = inlet_new(&box->ob, &p->pd, nullptr, nullptr);
  return p;
}

void free_inlet_proxy(void* proxy) { pd_free(static_cast<t_pd*>(proxy)); }

void* add_outlet(void* opaque, bool signal) {
  auto* box = static_cast<Box*>(opaque);
  return outlet_new(&box->ob, signal ? &s_signal : nullptr);
}

void outlet_bang(void* outlet) { ::outlet_bang(static_cast<t_outlet*>(outlet)); }

bool numbers_delivered_at_once() { return wrapping != Wrapping::refused; }

}  // namespace dppd::pd
