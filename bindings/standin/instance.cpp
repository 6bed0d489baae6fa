// Instances: records, inlets, outlets and message dispatch.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "hires.h"
#include "classes.h"
#include "graph_internal.h"
#include "memory_accounts.h"

namespace standin {
namespace {

// Every live record and its instance. A pointer that was never a record is simply not found.
std::unordered_map<const t_object*, Instance*>& records() {
  static auto* kept = new std::unordered_map<const t_object*, Instance*>;
  return *kept;
}

int message_depth = 0;
constexpr int max_message_depth = 512;  // a message loop between boxes ends here

using int_handler = void (*)(void*, int32_t);
using float_handler = void (*)(void*, double);
using bang_handler = void (*)(void*);

}  // namespace

void release_record(Instance* instance) {
  if (!instance->record_ || instance->released_) return;
  instance->released_ = true;
  records().erase(instance->record_);
  count_record(-1);
  std::free(instance->record_);
}

Instance*& instance_being_created() {
  thread_local Instance* current = nullptr;
  return current;
}

Instance::Instance(Graph& graph, t_class* cls) : cls_(cls), graph_(&graph) {}

Instance::~Instance() { release_record(this); }

const std::string& Instance::class_name() const { return cls_->name; }

int Instance::number_inlet_position() const { return signal_inlets_ > 1 ? signal_inlets_ : 1; }

int Instance::inlet_count() const {
  return number_inlet_position() + (number_inlet_n_ > 0 ? 1 : 0);
}

bool Instance::outlet_is_signal(int outlet) const {
  return outlet >= 0 && outlet < outlet_count() && outlets_[outlet]->signal;
}

void Instance::send(int inlet, t_symbol* selector, const std::vector<t_atom>& atoms) {
  const char* name = cls_->name.c_str();
  if (released_ || !record_) return;
  if (inlet < 0 || inlet >= inlet_count()) {
    error("%s: no inlet %d", name, inlet);
    return;
  }
  if (message_depth >= max_message_depth) {
    error("%s: messages nested too deeply (a loop?); \"%s\" dropped", name, selector->s_name);
    return;
  }
  ++message_depth;
  GraphScope scope(graph_);
  const int saved_inlet = current_inlet_;
  current_inlet_ = inlet;

  const std::string sel = selector->s_name;
  const bool number_message = sel == "int" || sel == "float";
  const double number = atoms.empty() ? 0.0 : atom_getfloatarg(0, 1, atoms.data());
  const bool number_ok = atoms.empty() || atoms[0].a_type != A_SYM;
  // int to the int handler, float to the float handler; with only one of them, it takes both.
  auto send_number = [&](method int_h, method float_h) {
    if ((sel == "int" && int_h) || !float_h)
      reinterpret_cast<int_handler>(int_h)(record_, dp::truncate_int32(number));
    else
      reinterpret_cast<float_handler>(float_h)(record_, number);
  };

  if (number_message && !number_ok) {
    error("%s: \"%s\" needs a number, got %s", name, sel.c_str(), atom_text(atoms[0]).c_str());
  } else if (number_inlet_n_ > 0 && inlet == number_inlet_position()) {
    // The number-only inlet: int and float reach the addinx/addftx handlers of its n.
    auto i = cls_->int_inlet_handlers.find(number_inlet_n_);
    auto f = cls_->float_inlet_handlers.find(number_inlet_n_);
    method ih = i == cls_->int_inlet_handlers.end() ? nullptr : i->second;
    method fh = f == cls_->float_inlet_handlers.end() ? nullptr : f->second;
    if (!number_message || (!ih && !fh))
      error("%s: inlet %d takes only numbers, not \"%s\"", name, inlet, sel.c_str());
    else
      send_number(ih, fh);
  } else if (number_message && (cls_->int_handler || cls_->float_handler)) {
    send_number(cls_->int_handler, cls_->float_handler);
  } else if (sel == "bang" && cls_->bang_handler) {
    reinterpret_cast<bang_handler>(cls_->bang_handler)(record_);
  } else if (const t_class::Handler* h = cls_->find(selector)) {
    if (!h->kinds.empty() && h->kinds[0] == A_CANT) {
      error("%s: \"%s\" is called by the host only", name, sel.c_str());
    } else {
      call_with_kinds(name, sel.c_str(), h->function, h->kinds, record_, selector,
                      static_cast<long>(atoms.size()), atoms.data(), nullptr);
    }
  } else if (sel == "list" && atoms.size() == 1 && number_ok &&
             (cls_->int_handler || cls_->float_handler)) {
    // A one-number list is that number.
    send(inlet, gensym(atoms[0].a_type == A_LONG ? "int" : "float"), atoms);
  } else if (const t_class::Handler* any = cls_->find(gensym("anything"))) {
    // A class that registers "anything" gets every selector it has no handler of its own for.
    call_with_kinds(name, sel.c_str(), any->function, any->kinds, record_, selector,
                    static_cast<long>(atoms.size()), atoms.data(), nullptr);
  } else {
    error("%s: doesn't understand \"%s\"", name, sel.c_str());
  }

  current_inlet_ = saved_inlet;
  --message_depth;
}

void Instance::send_bang(int inlet) { send(inlet, gensym("bang"), {}); }
void Instance::send_int(int inlet, int32_t value) { send(inlet, gensym("int"), {make_int(value)}); }
void Instance::send_float(int inlet, double value) {
  send(inlet, gensym("float"), {make_float(static_cast<float>(value))});
}

void Instance::send_text(int inlet, std::string_view text) { send_atoms(inlet, parse_atoms(text)); }

void Instance::send_atoms(int inlet, std::vector<t_atom> atoms) {
  if (atoms.empty()) {
    send_bang(inlet);  // an empty message box sends bang
    return;
  }
  if (atoms[0].a_type == A_SYM) {
    t_symbol* selector = atoms[0].a_w.w_sym;
    atoms.erase(atoms.begin());
    send(inlet, selector, atoms);
  } else if (atoms.size() == 1) {
    send(inlet, gensym(atoms[0].a_type == A_LONG ? "int" : "float"), atoms);
  } else {
    send(inlet, gensym("list"), atoms);
  }
}

std::optional<std::string> Instance::assist(int which, int index) {
  const t_class::Handler* h = cls_->find(gensym("assist"));
  if (!h || !record_ || released_) return std::nullopt;
  // The buffer is filled with a pattern first, so that a text left unwritten shows.
  char text[512];
  std::memset(text, 0x7f, sizeof text - 1);
  text[sizeof text - 1] = 0;
  GraphScope scope(graph_);
  using assist_method = void (*)(void*, void*, int32_t, int32_t, char*);
  reinterpret_cast<assist_method>(h->function)(record_, nullptr, which, index, text);
  if (text[0] == 0x7f && text[1] == 0x7f && std::strlen(text) == sizeof text - 1)
    return std::nullopt;
  return std::string(text, strnlen(text, sizeof text));
}

bool Instance::double_click() {
  const t_class::Handler* h = cls_->find(gensym("dblclick"));
  if (!h || !record_ || released_) return false;
  GraphScope scope(graph_);
  reinterpret_cast<void (*)(void*)>(h->function)(record_);
  return true;
}

bool Instance::is_signal_object() const { return cls_->signal_class; }

void Instance::set_disabled(bool disabled) {
  // Set on the message side while the chain may run: a relaxed atomic store.
  if (record_ && !released_ && cls_->signal_class)
    std::atomic_ref(reinterpret_cast<t_pxobject*>(record_)->z_disabled)
        .store(disabled ? 1 : 0, std::memory_order_relaxed);
}

const float* Instance::outlet_vector(int outlet) const {
  if (outlet < 0 || outlet >= static_cast<int>(outlet_vectors_.size())) return nullptr;
  return outlet_vectors_[outlet];
}

Instance* instance_of(const t_object* record) {
  auto found = records().find(record);
  return found == records().end() ? nullptr : found->second;
}

void outlet_anything(t_outlet* outlet, t_symbol* selector, long count, const t_atom* atoms) {
  if (!outlet || !outlet->owner || !selector) return;
  if (count < 0 || !atoms) count = 0;
  Instance* owner = outlet->owner;
  int index = 0;
  while (index < owner->outlet_count() && owner->outlets_[index].get() != outlet) ++index;
  owner->graph().record_outlet_message(owner, index, selector, count, atoms);
  const std::vector<t_atom> message(atoms, atoms + count);
  const auto connections = outlet->connections;  // a receiver may change the connections
  for (const auto& [to, inlet] : connections) to->send(inlet, selector, message);
}

void outlet_float(t_outlet* outlet, double value) {
  const t_atom a = make_float(static_cast<float>(value));
  outlet_anything(outlet, gensym("float"), 1, &a);
}

void outlet_int(t_outlet* outlet, int32_t value) {
  const t_atom a = make_int(value);
  outlet_anything(outlet, gensym("int"), 1, &a);
}

}  // namespace standin

using standin::Instance;
using standin::instance_of;

void* newobject(t_class* cls) {
  Instance* instance = standin::instance_being_created();
  if (!cls || !instance || instance->cls_ != cls || instance->record_) {
    error("newobject: called outside its class's new method");
    return nullptr;
  }
  const size_t size = std::max<size_t>(cls->record_size, sizeof(t_pxobject));
  auto* record = static_cast<t_object*>(std::calloc(1, size));
  if (!record) return nullptr;
  record->o_host = instance;
  instance->record_ = record;
  standin::records()[record] = instance;
  standin::count_record(1);
  return record;
}

void z_dsp_free(t_pxobject* record) {
  Instance* instance = instance_of(&record->z_ob);
  if (!instance) {
    error("z_dsp_free: not an object record");
    return;
  }
  standin::release_record(instance);
}

void z_dsp_setup(t_pxobject* record, int32_t signal_inlet_count) {
  Instance* instance = instance_of(&record->z_ob);
  if (!instance) return;
  if (signal_inlet_count < 0 || signal_inlet_count > standin::max_signal_inlets) {
    // The object would read descriptors the host never hands it: it is not created.
    instance->refused_inlets_ = signal_inlet_count;
    signal_inlet_count = 0;
  }
  instance->signal_inlets_ = signal_inlet_count;
}

static void* number_inlet(void* record, int16_t n) {
  Instance* instance = instance_of(static_cast<t_object*>(record));
  if (!instance) return nullptr;
  if (n <= 0 || instance->number_inlet_n_ > 0) {
    error("%s: only one number inlet, with n from 1, is supported", instance->class_name().c_str());
    return nullptr;
  }
  instance->number_inlet_n_ = n;
  return record;
}

void* intin(void* record, int16_t n) { return number_inlet(record, n); }
void* floatin(void* record, int16_t n) { return number_inlet(record, n); }

t_outlet* outlet_new(void* record, const char* kind) {
  Instance* instance = instance_of(static_cast<t_object*>(record));
  if (!instance) return nullptr;
  auto outlet = std::make_unique<t_outlet>();
  outlet->owner = instance;
  outlet->signal = kind && std::strcmp(kind, "signal") == 0;
  t_outlet* result = outlet.get();
  instance->outlets_.insert(instance->outlets_.begin(), std::move(outlet));
  return result;
}

void outlet_bang(t_outlet* outlet) { standin::outlet_anything(outlet, gensym("bang"), 0, nullptr); }

int32_t proxy_getinlet(t_object* record) {
  Instance* instance = instance_of(record);
  return instance ? instance->current_inlet_ : 0;
}

// The answer for a pointer that is no object of this host. Made when the library loads, not at
// the first call: that call may come from a perform routine, and gensym takes a lock.
static t_symbol* const no_class_name = gensym("");

// Called from perform routines (a buffer lookup every vector), on the chain thread while the
// message side may create and free records: it reads the record's own header, not the table
// of records, and takes no lock. Only records the host made (an object bound to a name) are
// asked.
t_symbol* object_classname(t_object* object) {
  const auto* instance = object ? static_cast<const Instance*>(object->o_host) : nullptr;
  return instance && instance->record_ == object ? instance->cls_->name_symbol : no_class_name;
}

static method find_method(t_object* object, t_symbol* selector, bool quiet) {
  Instance* instance = instance_of(object);
  const t_class::Handler* h = instance && selector ? instance->cls_->find(selector) : nullptr;
  if (!h && !quiet)
    error("%s: no method for %s", instance ? instance->class_name().c_str() : "object",
          selector ? selector->s_name : "(null)");
  return h ? h->function : nullptr;
}

method getfn(t_object* object, t_symbol* selector) { return find_method(object, selector, false); }
method zgetfn(t_object* object, t_symbol* selector) { return find_method(object, selector, true); }
