// Instances: records, outlets and messages of the boxes of a graph. The class record,
// creation, inlets and message dispatch are the core's; this file says where a record lives
// and how a message reaches the core.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "binding_calls.h"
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

}  // namespace

Instance::Instance(Graph& graph, t_class* c) : graph_(&graph) { cls = c; }

Instance::~Instance() { dp::core::release_record(this); }

bool Instance::outlet_is_signal(int outlet) const {
  return outlet >= 0 && outlet < outlet_count() && outlets_[outlet]->signal;
}

void Instance::send(int inlet, t_symbol* selector, const std::vector<t_atom>& atoms) {
  GraphScope scope(graph_);
  dp::core::ObjectScope object(this);
  dp::core::dispatch(this, inlet, selector, atoms);
}

void Instance::send_bang(int inlet) { send(inlet, gensym("bang"), {}); }
void Instance::send_int(int inlet, int32_t value) { send(inlet, gensym("int"), {make_int(value)}); }
void Instance::send_float(int inlet, double value) {
  send(inlet, gensym("float"), {make_float(static_cast<float>(value))});
}

void Instance::send_text(int inlet, std::string_view text) { send_atoms(inlet, parse_atoms(text)); }

void Instance::send_atoms(int inlet, std::vector<t_atom> atoms) {
  GraphScope scope(graph_);
  dp::core::ObjectScope object(this);
  dp::core::dispatch_atoms(this, inlet, std::move(atoms));
}

std::optional<std::string> Instance::assist(int which, int index) {
  const t_class::Handler* h = cls->find(gensym("assist"));
  if (!h || !record || released) return std::nullopt;
  // The buffer is filled with a pattern first, so that a text left unwritten shows.
  char text[512];
  std::memset(text, 0x7f, sizeof text - 1);
  text[sizeof text - 1] = 0;
  GraphScope scope(graph_);
  using assist_method = void (*)(void*, void*, int32_t, int32_t, char*);
  reinterpret_cast<assist_method>(h->function)(record, nullptr, which, index, text);
  if (text[0] == 0x7f && text[1] == 0x7f && std::strlen(text) == sizeof text - 1)
    return std::nullopt;
  return std::string(text, strnlen(text, sizeof text));
}

bool Instance::double_click() {
  const t_class::Handler* h = cls->find(gensym("dblclick"));
  if (!h || !record || released) return false;
  GraphScope scope(graph_);
  reinterpret_cast<void (*)(void*)>(h->function)(record);
  return true;
}

bool Instance::is_signal_object() const { return cls->signal_class; }

void Instance::set_disabled(bool disabled) {
  // Set on the message side while the chain may run: a relaxed atomic store.
  if (record && !released && cls->signal_class)
    std::atomic_ref(reinterpret_cast<t_pxobject*>(record)->z_disabled)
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

// ---- what the core asks of this binding ---------------------------------------------------------

namespace dp::core::binding {

void* allocate_record(Object* object, size_t size) {
  void* record = std::calloc(1, size);
  if (record) {
    standin::records()[static_cast<t_object*>(record)] = static_cast<Instance*>(object);
    standin::count_record(1);
  }
  return record;
}

void free_record(Object*, void* record, size_t) {
  standin::records().erase(static_cast<t_object*>(record));
  standin::count_record(-1);
  std::free(record);
}

Object* object_of(const void* record) { return instance_of(static_cast<const t_object*>(record)); }

// A line printed while a box made from a patch handles a message names the box after it, so that
// a user can find the box the line is about.
void print_error(const char* line) {
  const auto* current = static_cast<const Instance*>(current_object());
  if (current && !current->box_label.empty())
    standin::console_print(std::string(line) + " (box " + current->box_label + ")");
  else
    standin::console_print(line);
}

method method_of(t_object* object, t_symbol* selector) {
  Instance* instance = instance_of(object);
  const t_class::Handler* h = instance ? instance->cls->find(selector) : nullptr;
  return h ? h->function : nullptr;
}

}  // namespace dp::core::binding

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

// The answer for a pointer that is no object of this host. Made when the library loads, not at
// the first call: that call may come from a perform routine, and gensym takes a lock.
static t_symbol* const no_class_name = gensym("");

// Called from perform routines (a buffer lookup every vector), on the chain thread while the
// message side may create and free records: it reads the record's own header, not the table
// of records, and takes no lock. Only records the host made (an object bound to a name) are
// asked.
t_symbol* object_classname(t_object* object) {
  const auto* core_object = object ? static_cast<const dp::core::Object*>(object->o_host) : nullptr;
  return core_object && core_object->record == object ? core_object->cls->name_symbol
                                                       : no_class_name;
}
