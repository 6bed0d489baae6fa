// Instances: records, inlets, outlets and message dispatch, for the boxes of Pd's patches.
#include <algorithm>
#include <cstring>

#include "hires.h"
#include "adapter.h"

namespace dppd {
namespace {

int message_depth = 0;
constexpr int max_message_depth = 512;  // a message loop between boxes ends here

using int_handler = void (*)(void*, int32_t);
using float_handler = void (*)(void*, double);
using bang_handler = void (*)(void*);

void send(Instance* instance, int inlet, t_symbol* selector, const std::vector<t_atom>& atoms,
          const double* whole_number);

// A one-number list is that number; what the other host does with a one-number message.
void send_number_list(Instance* instance, int inlet, const std::vector<t_atom>& atoms,
                      const double* whole_number) {
  send(instance, inlet, gensym(atoms[0].a_type == A_LONG ? "int" : "float"), atoms, whole_number);
}

// The other host's dispatch at an inlet, selector by selector (docs/host.md). whole_number,
// when given, is the first atom's number as Pd had it (a double-precision Pd's whole value),
// for the float handlers.
void send(Instance* instance, int inlet, t_symbol* selector, const std::vector<t_atom>& atoms,
          const double* whole_number) {
  t_class* cls = instance->cls;
  const char* name = cls->name.c_str();
  if (instance->released || !instance->record) return;
  if (message_depth >= max_message_depth) {
    error("%s: messages nested too deeply (a loop?); \"%s\" dropped", name, selector->s_name);
    return;
  }
  ++message_depth;
  CurrentScope scope(instance);
  void* record = instance->record;
  const int saved_inlet = instance->current_inlet;
  instance->current_inlet = inlet;

  const std::string sel = selector->s_name;
  const bool number_message = sel == "int" || sel == "float";
  const double number = atoms.empty()  ? 0.0
                        : whole_number ? *whole_number
                                       : atom_getfloatarg(0, 1, atoms.data());
  const bool number_ok = atoms.empty() || atoms[0].a_type != A_SYM;
  auto send_number = [&](method int_h, method float_h) {
    if ((sel == "int" && int_h) || !float_h)
      reinterpret_cast<int_handler>(int_h)(record, dp::truncate_int32(number));
    else
      reinterpret_cast<float_handler>(float_h)(record, number);
  };

  if (number_message && !number_ok) {
    error("%s: \"%s\" needs a number, got %s", name, sel.c_str(), atom_text(atoms[0]).c_str());
  } else if (instance->number_inlet_n > 0 && inlet == instance->number_inlet_position()) {
    auto i = cls->int_inlet_handlers.find(instance->number_inlet_n);
    auto f = cls->float_inlet_handlers.find(instance->number_inlet_n);
    method ih = i == cls->int_inlet_handlers.end() ? nullptr : i->second;
    method fh = f == cls->float_inlet_handlers.end() ? nullptr : f->second;
    if (sel == "list" && atoms.size() == 1 && number_ok)
      send_number_list(instance, inlet, atoms, whole_number);
    else if (!number_message || (!ih && !fh))
      error("%s: inlet %d takes only numbers, not \"%s\"", name, inlet, sel.c_str());
    else
      send_number(ih, fh);
  } else if (number_message && (cls->int_handler || cls->float_handler)) {
    send_number(cls->int_handler, cls->float_handler);
  } else if (sel == "bang" && cls->bang_handler) {
    reinterpret_cast<bang_handler>(cls->bang_handler)(record);
  } else if (const t_class::Handler* h = cls->find(selector)) {
    if (!h->kinds.empty() && h->kinds[0] == A_CANT) {
      error("%s: \"%s\" is called by the host only", name, sel.c_str());
    } else {
      call_with_kinds(name, sel.c_str(), h->function, h->kinds, record, selector,
                      static_cast<long>(atoms.size()), atoms.data(), nullptr);
    }
  } else if (sel == "list" && atoms.size() == 1 && number_ok &&
             (cls->int_handler || cls->float_handler)) {
    send_number_list(instance, inlet, atoms, whole_number);
  } else if (const t_class::Handler* any = cls->find(gensym("anything"))) {
    call_with_kinds(name, sel.c_str(), any->function, any->kinds, record, selector,
                    static_cast<long>(atoms.size()), atoms.data(), nullptr);
  } else {
    error("%s: doesn't understand \"%s\"", name, sel.c_str());
  }

  instance->current_inlet = saved_inlet;
  --message_depth;
}

}  // namespace

Instance*& instance_being_created() {
  static Instance* current = nullptr;
  return current;
}

Instance*& current_instance() {
  static Instance* current = nullptr;
  return current;
}

// A record's header holds its instance: records are only ever made by newobject.
Instance* instance_of(const void* record) {
  if (!record) return nullptr;
  return static_cast<Instance*>(static_cast<const t_object*>(record)->o_host);
}

void release_record(Instance* instance) {
  if (!instance->record || instance->released) return;
  instance->released = true;
  release_clocks(instance);
  pd::free_bytes(instance->record, static_cast<size_t>(instance->cls->record_size));
}

namespace adapter {

void* create(void* box, void* canvas, int argc, const Atom* argv) {
  t_class* cls = the_class();
  if (!cls) return nullptr;
  auto* instance = new Instance;
  instance->cls = cls;
  instance->box = box;
  instance->canvas = canvas;
  const std::vector<t_atom> atoms = from_pd(argc, argv);
  void* made = nullptr;
  {
    CurrentScope scope(instance);
    Instance* saved = instance_being_created();
    instance_being_created() = instance;
    call_with_kinds(cls->name.c_str(), "", cls->new_method, cls->new_kinds, nullptr,
                    gensym(cls->name.c_str()), static_cast<long>(atoms.size()), atoms.data(),
                    &made);
    instance_being_created() = saved;
  }
  if (!made || made != instance->record) {
    // Refused (the new method printed why); a record it made and gave up is released here.
    release_record(instance);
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
  {
    CurrentScope scope(instance);
    if (instance->cls->free_method && !instance->released)
      reinterpret_cast<void (*)(void*)>(instance->cls->free_method)(instance->record);
    release_record(instance);  // a free method that did not end in z_dsp_free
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
  const double* whole_number = argc > 0 && !argv[0].is_symbol ? &argv[0].number : nullptr;
  send(instance, inlet, sel, atoms, whole_number);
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

void* newobject(t_class* cls) {
  Instance* instance = dppd::instance_being_created();
  if (!cls || !instance || instance->cls != cls || instance->record) {
    error("newobject: called outside its class's new method");
    return nullptr;
  }
  const size_t size = std::max<size_t>(cls->record_size, sizeof(t_pxobject));
  cls->record_size = static_cast<int32_t>(size);
  auto* record = static_cast<t_object*>(dppd::pd::get_bytes(size));
  if (!record) return nullptr;
  record->o_host = instance;
  instance->record = record;
  return record;
}

void z_dsp_free(t_pxobject* record) {
  Instance* instance = instance_of(record);
  if (instance) dppd::release_record(instance);
}

void z_dsp_setup(t_pxobject* record, int32_t signal_inlet_count) {
  Instance* instance = instance_of(record);
  if (!instance) return;
  if (signal_inlet_count < 0 || signal_inlet_count > 256) {
    error("%s: z_dsp_setup with %d inlets", instance->cls->name.c_str(), signal_inlet_count);
    signal_inlet_count = signal_inlet_count < 0 ? 0 : 256;
  }
  instance->signal_inlets = signal_inlet_count;
}

static void* number_inlet(void* record, int16_t n) {
  Instance* instance = instance_of(record);
  if (!instance || instance != dppd::instance_being_created()) return nullptr;
  if (n <= 0 || instance->number_inlet_n > 0) {
    error("%s: only one number inlet, with n from 1, is supported", instance->cls->name.c_str());
    return nullptr;
  }
  instance->number_inlet_n = n;
  return record;
}

void* intin(void* record, int16_t n) { return number_inlet(record, n); }
void* floatin(void* record, int16_t n) { return number_inlet(record, n); }

t_outlet* outlet_new(void* record, const char* kind) {
  Instance* instance = instance_of(record);
  if (!instance || instance != dppd::instance_being_created()) return nullptr;
  auto* outlet = new t_outlet;
  outlet->signal = kind && std::strcmp(kind, "signal") == 0;
  instance->outlets.insert(instance->outlets.begin(), outlet);
  return outlet;
}

void outlet_bang(t_outlet* outlet) {
  if (outlet && outlet->pd_outlet) dppd::pd::outlet_bang(outlet->pd_outlet);
}

int32_t proxy_getinlet(t_object* record) {
  Instance* instance = instance_of(record);
  return instance ? instance->current_inlet : 0;
}

// Objects ask this of what a name is bound to, which in Pd is any Pd object: its class name.
// dp.buffer~'s sample views answer "buffer~" (see builtins/buffer.cpp).
t_symbol* object_classname(t_object* object) {
  return static_cast<t_symbol*>(dppd::pd::class_symbol_of(object));
}

static method find_method(t_object* object, t_symbol* selector, bool quiet) {
  void* found = object && selector ? dppd::pd::method_of(object, selector) : nullptr;
  if (!found && !quiet) error("object: no method for %s", selector ? selector->s_name : "(null)");
  return reinterpret_cast<method>(found);
}

method getfn(t_object* object, t_symbol* selector) { return find_method(object, selector, false); }
method zgetfn(t_object* object, t_symbol* selector) { return find_method(object, selector, true); }
