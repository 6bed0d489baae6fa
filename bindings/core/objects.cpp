// Creation and records: newobject, the signal and number inlets, proxy_getinlet, and what an
// object may ask of another (getfn). Where a record's memory comes from is the binding's.
#include <algorithm>

#include "binding_calls.h"
#include "calls.h"
#include "object.h"

namespace dp::core {

Object*& current_object() {
  static Object* current = nullptr;
  return current;
}

Object*& being_created() {
  thread_local Object* current = nullptr;
  return current;
}

void release_record(Object* object) {
  if (!object->record || object->released) return;
  object->released = true;
  binding::free_record(object, object->record, object->record_size);
}

bool construct(Object* object, const std::vector<t_atom>& arguments,
               const std::vector<double>* whole) {
  t_class* cls = object->cls;
  const char* name = cls->name.c_str();
  if (!cls->new_method) {
    error("%s: the class has no new method", name);
    return false;
  }
  Object* outer = being_created();
  being_created() = object;
  const uint64_t lines_before = error_lines();
  void* made = nullptr;
  const bool called = dp::handlers::call_with_kinds(
      name, nullptr, cls->new_method, cls->new_kinds, nullptr, gensym(name),
      static_cast<long>(arguments.size()), arguments.data(), &made,
      whole ? whole->data() : nullptr, whole ? static_cast<long>(whole->size()) : 0);
  being_created() = outer;
  if (called && (!made || made != object->record)) {
    // One line says why: the object's own, or this one when it gave none.
    if (error_lines() == lines_before) error("%s: could not create the object", name);
  } else if (called && object->refused_inlets) {
    // The object would read descriptors no host hands it.
    error("%s: asks for %d signal inlets; an object has 0 to %d, so it is not created", name,
          *object->refused_inlets, kMaxSignalInlets);
    if (!object->released && cls->free_method)
      reinterpret_cast<void (*)(void*)>(cls->free_method)(object->record);
  } else if (called) {
    return true;
  }
  release_record(object);  // a record the new method made and gave up
  return false;
}

}  // namespace dp::core

using dp::core::Object;

void* newobject(t_class* cls) {
  Object* object = dp::core::being_created();
  if (!cls || !object || object->cls != cls || object->record) {
    error("newobject: called outside its class's new method");
    return nullptr;
  }
  const size_t size = std::max<size_t>(static_cast<size_t>(std::max(cls->record_size, 0)),
                                       sizeof(t_pxobject));
  auto* record = static_cast<t_object*>(dp::core::binding::allocate_record(object, size));
  if (!record) return nullptr;
  record->o_host = object;
  object->record = record;
  object->record_size = size;
  return record;
}

void z_dsp_free(t_pxobject* record) {
  Object* object = dp::core::binding::object_of(record);
  if (!object) {
    error("z_dsp_free: not an object record");
    return;
  }
  dp::core::release_record(object);
}

void z_dsp_setup(t_pxobject* record, int32_t signal_inlet_count) {
  Object* object = dp::core::binding::object_of(record);
  if (!object) return;
  if (signal_inlet_count < 0 || signal_inlet_count > dp::core::kMaxSignalInlets) {
    object->refused_inlets = signal_inlet_count;  // construct refuses the object
    signal_inlet_count = 0;
  }
  object->signal_inlets = signal_inlet_count;
}

static void* number_inlet(void* record, int16_t n) {
  Object* object = dp::core::binding::object_of(record);
  if (!object || object != dp::core::being_created()) return nullptr;
  if (n <= 0 || object->number_inlet_n > 0) {
    error("%s: only one number inlet, with n from 1, is supported", object->class_name().c_str());
    return nullptr;
  }
  object->number_inlet_n = n;
  return record;
}

void* intin(void* record, int16_t n) { return number_inlet(record, n); }
void* floatin(void* record, int16_t n) { return number_inlet(record, n); }

int32_t proxy_getinlet(t_object* record) {
  Object* object = dp::core::binding::object_of(record);
  return object ? object->current_inlet : 0;
}

static method find_method(t_object* object, t_symbol* selector, bool quiet);

method getfn(t_object* object, t_symbol* selector) { return find_method(object, selector, false); }
method zgetfn(t_object* object, t_symbol* selector) { return find_method(object, selector, true); }

// Another object's handler: an object of this binding answers from its class; anything else
// bound to a name is the host's to answer (dp::core::binding::method_of).
static method find_method(t_object* object, t_symbol* selector, bool quiet) {
  method found = object && selector ? dp::core::binding::method_of(object, selector) : nullptr;
  if (!found && !quiet) {
    t_symbol* cls = object ? object_classname(object) : nullptr;
    error("%s: no method for %s", cls && cls->s_name[0] ? cls->s_name : "object",
          selector ? selector->s_name : "(null)");
  }
  return found;
}
