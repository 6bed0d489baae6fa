// Instances: records, inlets, outlets and message dispatch, for the boxes of Pd's patches.
#include <algorithm>
#include <cstring>

#include "adapter.h"

namespace dppd {

// A record's header holds its object: records are only ever made by newobject.
Instance* instance_of(const void* record) {
  if (!record) return nullptr;
  return static_cast<Instance*>(
      static_cast<dp::core::Object*>(static_cast<const t_object*>(record)->o_host));
}

namespace adapter {

void* create(void* box, void* canvas, int argc, const Atom* argv) {
  t_class* cls = the_class();
  if (!cls) return nullptr;
  auto* instance = new Instance;
  instance->cls = cls;
  instance->box = box;
  instance->canvas = canvas;
  instance->arguments = from_pd(argc, argv);
  instance->whole_arguments = numbers_from_pd(argc, argv);
  bool made = false;
  {
    CurrentScope scope(instance);
    made = dp::core::construct(instance, instance->arguments, &instance->whole_arguments);
  }
  if (!made) {
    for (t_outlet* o : instance->outlets) delete o;
    delete instance;
    return nullptr;
  }
  // Pd's inlets and outlets, in Pd's order: left to right.
  const int signal_inlets = cls->signal_class ? std::max(instance->signal_inlets, 1) : 1;
  for (int k = 1; k < signal_inlets; ++k) instance->proxies.push_back(pd::add_signal_inlet(box, k));
  if (instance->number_inlet_n > 0) {
    // At number_inlet_position(), which is signal_inlets: it follows the signal inlets.
    instance->proxies.push_back(pd::add_message_inlet(box, instance->number_inlet_position()));
  }
  for (t_outlet* o : instance->outlets) o->pd_outlet = pd::add_outlet(box, o->signal);
  return instance;
}

void destroy(void* opaque) {
  auto* instance = static_cast<Instance*>(opaque);
  if (!instance) return;
  release_channels(instance);
  {
    CurrentScope scope(instance);
    if (instance->cls->free_method && !instance->released)
      reinterpret_cast<void (*)(void*)>(instance->cls->free_method)(instance->record);
    dp::core::release_record(instance);  // a free method that did not end in z_dsp_free
  }
  for (void* proxy : instance->proxies) pd::free_inlet_proxy(proxy);
  for (t_outlet* o : instance->outlets) delete o;
  delete instance;
}

void message(void* opaque, int inlet, void* selector, int argc, const Atom* argv) {
  auto* instance = static_cast<Instance*>(opaque);
  if (!instance) return;
  auto* sel = static_cast<t_symbol*>(selector);
  const bool one_number =
      argc == 1 && !argv[0].is_symbol && (sel == gensym("float") || sel == gensym("list"));
  if (one_number && numbers_as_constants(instance->cls) &&
      inlet < std::max<int>(instance->signal_inlets, 1)) {
    pd::set_signal_constant(instance->box, inlet, argv[0].number);
    return;
  }
  std::vector<t_atom> atoms = from_pd(argc, argv);
  if (sel == gensym("float")) {
    // Pd has one kind of number; a whole one is an int, as a box's "3" is on the other host.
    if (atoms.size() == 1 && atoms[0].a_type == A_LONG) sel = gensym("int");
  }
  // The host's atoms hold float32; a number handler gets the number whole, as Pd had it (a
  // double-precision Pd's double).
  const double* whole_number = argc > 0 && !argv[0].is_symbol ? &argv[0].number : nullptr;
  {
    CurrentScope scope(instance);
    dp::core::dispatch(instance, inlet, sel, atoms, whole_number);
  }
  // A multichannel box: the same message to every further channel (its lines are the first's).
  for (Instance* ch : instance->more_channels) {
    CurrentScope scope(ch);
    QuietScope quiet;
    dp::core::dispatch(ch, inlet, sel, atoms, whole_number);
  }
  if (instance->cls->signal_class)
    remember_message(
        instance, {inlet, sel, atoms, whole_number != nullptr, whole_number ? *whole_number : 0.0});
}

void click(void* opaque) {
  auto* instance = static_cast<Instance*>(opaque);
  if (!instance || instance->released || !instance->record) return;
  const t_class::Handler* h = instance->cls->find(gensym("dblclick"));
  if (!h) return;
  CurrentScope scope(instance);
  reinterpret_cast<void (*)(void*)>(h->function)(instance->record);
}

}  // namespace adapter
}  // namespace dppd

using dppd::Instance;
using dppd::instance_of;

// ---- what the core asks of this binding ---------------------------------------------------------

namespace dp::core::binding {

void* allocate_record(Object*, size_t size) { return dppd::pd::get_bytes(size); }

void free_record(Object* object, void* record, size_t size) {
  dp::core::release_clocks(static_cast<Instance*>(object));
  dppd::pd::free_bytes(record, size);
}

Object* object_of(const void* record) { return instance_of(record); }

// Every line is an error line naming the box whose code printed it, so that Pd's "find last
// error" leads to it.
void print_error(const char* line) {
  if (dppd::console_quiet()) return;
  Instance* current = dppd::current_instance();
  dppd::pd::print_error(current ? current->box : nullptr, line);
}

method method_of(t_object* object, t_symbol* selector) {
  return reinterpret_cast<method>(dppd::pd::method_of(object, selector));
}

}  // namespace dp::core::binding

t_outlet* outlet_new(void* record, const char* kind) {
  Instance* instance = instance_of(record);
  if (!instance || instance != dppd::instance_being_created()) return nullptr;
  if (const Instance* first = instance->first) {
    // A further channel's outlets are its first's, asked for in the same order (right to left).
    const int made = instance->outlets_made++;
    const int count = static_cast<int>(first->outlets.size());
    return made < count ? first->outlets[static_cast<size_t>(count - 1 - made)] : nullptr;
  }
  auto* outlet = new t_outlet;
  outlet->signal = kind && std::strcmp(kind, "signal") == 0;
  instance->outlets.insert(instance->outlets.begin(), outlet);
  return outlet;
}

// A box's message outlets speak for its first channel: the channels get the same messages, so
// the others would only repeat it.
void outlet_bang(t_outlet* outlet) {
  const Instance* current = dppd::current_instance();
  if (current && current->first) return;
  if (outlet && outlet->pd_outlet) dppd::pd::outlet_bang(outlet->pd_outlet);
}

// Objects ask this of what a name is bound to, which in Pd is any Pd object: its class name.
// dp.buffer~'s sample views answer "buffer~" (see dp_buffer/dp_buffer.cpp).
t_symbol* object_classname(t_object* object) {
  return static_cast<t_symbol*>(dppd::pd::class_symbol_of(object));
}
