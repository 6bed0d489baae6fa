// The host's buffer~ objects through the SDK's buffer interface (ext_buffer.h): a reference by
// name, kept up to date by the notifications Max sends its owner, and the samples claimed with
// buffer_locksamples and given back with buffer_unlocksamples.
#include <string>

#include "ext_buffer.h"
#include "sdk.h"

namespace dpmax::max {
namespace {

// The owner of one reference: an object of a class of the plug-in's own (not in any patch),
// whose "notify" method passes Max's notifications on to the reference.
struct Owner {
  t_object header;
  t_buffer_ref* reference;
  void (*changed)(void*, const char*);
  void* context;
};

t_max_err owner_notify(Owner* owner, t_symbol* s, t_symbol* msg, void* sender, void* data) {
  if (owner->changed) owner->changed(owner->context, msg ? msg->s_name : "");
  return buffer_ref_notify(owner->reference, s, msg, sender, data);
}

t_class* owner_class() {
  static t_class* made = nullptr;
  if (made) return made;
  // Class names are global in Max, so the owner class is named after the plug-in's.
  const std::string name = class_name() + " buffer reference";
  made = class_new(name.c_str(), nullptr, nullptr, sizeof(Owner), nullptr, 0);
  class_addmethod(made, reinterpret_cast<method>(owner_notify), "notify", A_CANT, 0);
  class_register(CLASS_NOBOX, made);
  return made;
}

}  // namespace

void* buffer_reference(const char* name, void (*changed)(void*, const char*), void* context) {
  auto* owner = static_cast<Owner*>(object_alloc(owner_class()));
  if (!owner) return nullptr;
  owner->changed = changed;
  owner->context = context;
  owner->reference = buffer_ref_new(&owner->header, gensym(name));
  return owner;
}

Claim buffer_lock(void* reference, BufferLock* lock) {
  auto* owner = static_cast<Owner*>(reference);
  t_buffer_obj* buffer = owner ? buffer_ref_getobject(owner->reference) : nullptr;
  if (!buffer) return Claim::absent;
  float* samples = buffer_locksamples(buffer);
  if (!samples) return Claim::empty;
  lock->held = buffer;
  lock->samples = samples;
  lock->frames = buffer_getframecount(buffer);
  lock->channels = buffer_getchannelcount(buffer);
  lock->sample_rate = buffer_getsamplerate(buffer);
  return Claim::held;
}

void buffer_unlock(const BufferLock& lock) {
  buffer_unlocksamples(static_cast<t_buffer_obj*>(lock.held));
}

void buffer_mark_dirty(void* reference) {
  auto* owner = static_cast<Owner*>(reference);
  if (t_buffer_obj* buffer = owner ? buffer_ref_getobject(owner->reference) : nullptr)
    buffer_setdirty(buffer);
}

void buffer_open_view(void* reference) {
  auto* owner = static_cast<Owner*>(reference);
  if (t_buffer_obj* buffer = owner ? buffer_ref_getobject(owner->reference) : nullptr)
    buffer_view(buffer);
}

}  // namespace dpmax::max
