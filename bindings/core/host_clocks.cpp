// clock_new, clock_delay and freeobject on the host's own scheduler (host_clocks.h).
#include "host_clocks.h"

#include <algorithm>

namespace dp::core {
namespace {

void release(HostClock* clock) {
  clock_binding::release(clock->host_clock);
  clock->tag = 0;
  delete clock;
}

// The object whose record `owner` is: the one being created, or the one whose code runs now.
ClockedObject* object_owning(const void* owner) {
  for (Object* candidate : {being_created(), current_object()}) {
    if (candidate && candidate->record == owner) return static_cast<ClockedObject*>(candidate);
  }
  return nullptr;
}

}  // namespace

void run_clock(HostClock* clock) {
  reinterpret_cast<void (*)(void*)>(clock->routine)(clock->owner);
}

void release_clocks(ClockedObject* object) {
  for (HostClock* clock : object->clocks) release(clock);
  object->clocks.clear();
}

}  // namespace dp::core

using dp::core::HostClock;

t_clock* clock_new(void* owner, method routine) {
  if (!routine) return nullptr;
  auto* clock = new HostClock;
  clock->owner = owner;
  clock->routine = routine;
  if (dp::core::ClockedObject* object = dp::core::object_owning(owner)) {
    clock->object = object;
    object->clocks.push_back(clock);
  }
  clock->host_clock = dp::core::clock_binding::make(clock);
  return reinterpret_cast<t_clock*>(clock);
}

// Negative and NaN delays are 0, as on every host.
void clock_delay(t_clock* opaque, double ms) {
  auto* clock = reinterpret_cast<HostClock*>(opaque);
  if (!clock || clock->tag != HostClock::kTag) return;
  dp::core::clock_binding::set(clock->host_clock, ms > 0 ? ms : 0.0);
}

void freeobject(void* object) {
  auto* clock = static_cast<HostClock*>(object);
  if (!clock || clock->tag != HostClock::kTag) return;
  if (dp::core::ClockedObject* owner = clock->object) {
    auto& list = owner->clocks;
    list.erase(std::remove(list.begin(), list.end(), clock), list.end());
  }
  dp::core::release(clock);
}
