// Instances: the boxes of Max's patches, their records, outlets and messages.
#include <cstring>

#include "adapter.h"

namespace dpmax {

// A record's header holds its object: records are only ever made by newobject.
Instance* instance_of(const void* record) {
  if (!record || view_class_name(static_cast<const t_object*>(record))) return nullptr;
  return static_cast<Instance*>(
      static_cast<dp::core::Object*>(static_cast<const t_object*>(record)->o_host));
}

namespace adapter {

void* create(void* box, int argc, const Atom* argv) {
  t_class* cls = the_class();
  if (!cls) return nullptr;
  auto* instance = new Instance;
  instance->cls = cls;
  instance->box = box;
  bool made = false;
  {
    CurrentScope scope(instance);
    // Converted first: a name among them gets its view before the window opens.
    const std::vector<t_atom> atoms = atoms_from_max(argc, argv);
    const std::vector<double> whole = numbers_from_max(argc, argv);
    BufferWindow window;
    made = dp::core::construct(instance, atoms, &whole);
  }
  if (!made) {
    for (t_outlet* o : instance->outlets) delete o;
    delete instance;
    return nullptr;
  }
  max::make_inlets(box, instance->signal_inlets,
                   instance->number_inlet_n > 0 ? instance->number_inlet_position() : 0);
  return instance;
}

void destroy(void* opaque) {
  auto* instance = static_cast<Instance*>(opaque);
  if (!instance) return;
  {
    CurrentScope scope(instance);
    if (instance->cls->free_method && !instance->released)
      reinterpret_cast<void (*)(void*)>(instance->cls->free_method)(instance->record);
    dp::core::release_record(instance);  // a free method that did not end in z_dsp_free
  }
  for (t_outlet* o : instance->outlets) delete o;
  delete instance;
}

// Numbers keep Max's precision: a float reaches a float handler as the double it is, an int as
// an int32 (saturated); atoms of other messages hold float32, as the host header's do.
void message(void* opaque, int inlet, const char* selector, int argc, const Atom* argv) {
  auto* instance = static_cast<Instance*>(opaque);
  if (!instance) return;
  CurrentScope scope(instance);
  t_symbol* sel = gensym(selector);
  const bool number = argc == 1 && argv[0].type != Atom::Type::symbol &&
                      (std::strcmp(selector, "int") == 0 || std::strcmp(selector, "float") == 0);
  if (number) {
    const double value = argv[0].type == Atom::Type::integer
                             ? static_cast<double>(argv[0].integer)
                             : argv[0].number;
    BufferWindow window;
    dp::core::dispatch_number(instance, inlet, sel, value);
  } else {
    // Converted first: a name among them gets its view before the window opens.
    const std::vector<t_atom> atoms = atoms_from_max(argc, argv);
    BufferWindow window;
    dp::core::dispatch(instance, inlet, sel, atoms);
  }
}

void click(void* opaque) {
  auto* instance = static_cast<Instance*>(opaque);
  if (!instance || instance->released || !instance->record) return;
  const t_class::Handler* h = instance->cls->find(gensym("dblclick"));
  if (!h) return;
  CurrentScope scope(instance);
  BufferWindow window;
  reinterpret_cast<void (*)(void*)>(h->function)(instance->record);
}

bool assist(void* opaque, bool outlet, int index, char* text, size_t size) {
  auto* instance = static_cast<Instance*>(opaque);
  if (!instance || instance->released || !instance->record || size < 512) return false;
  const t_class::Handler* h = instance->cls->find(gensym("assist"));
  if (!h) return false;
  text[0] = '\0';
  CurrentScope scope(instance);
  using assist_method = void (*)(void*, void*, int32_t, int32_t, char*);
  reinterpret_cast<assist_method>(h->function)(instance->record, nullptr,
                                               outlet ? ASSIST_OUTLET : ASSIST_INLET, index, text);
  return text[0] != '\0';
}

}  // namespace adapter
}  // namespace dpmax

using dpmax::Instance;
using dpmax::instance_of;

// ---- what the core asks of this binding ---------------------------------------------------------

namespace dp::core::binding {

void* allocate_record(Object*, size_t size) { return dpmax::max::get_bytes(size); }

void free_record(Object* object, void* record, size_t) {
  dp::core::release_clocks(static_cast<Instance*>(object));
  dpmax::max::free_bytes(record);
}

Object* object_of(const void* record) { return instance_of(record); }

void print_error(const char* line) {
  Instance* current = dpmax::current_instance();
  dpmax::max::print_error(current ? current->box : nullptr, line);
}

method method_of(t_object* object, t_symbol* selector) {
  if (method m = dpmax::view_method(object, selector)) return m;
  if (Instance* instance = instance_of(object)) {
    if (const t_class::Handler* h = instance->cls->find(selector)) return h->function;
  }
  return nullptr;
}

}  // namespace dp::core::binding

t_outlet* outlet_new(void* record, const char* kind) {
  Instance* instance = instance_of(record);
  if (!instance || instance != dpmax::instance_being_created()) return nullptr;
  auto* outlet = new t_outlet;
  outlet->signal = kind && std::strcmp(kind, "signal") == 0;
  outlet->max_outlet = dpmax::max::add_outlet(instance->box, outlet->signal);
  instance->outlets.insert(instance->outlets.begin(), outlet);
  return outlet;
}

void outlet_bang(t_outlet* outlet) {
  if (outlet && outlet->max_outlet) dpmax::max::outlet_bang(outlet->max_outlet);
}

// What a name is bound to is a buffer~'s view ("buffer~") or, through a record, an object of
// this plug-in (its class name).
t_symbol* object_classname(t_object* object) {
  if (t_symbol* view = dpmax::view_class_name(object)) return view;
  if (Instance* instance = instance_of(object)) return gensym(instance->cls->name.c_str());
  return gensym("");
}
