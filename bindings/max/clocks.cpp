// Clocks are Max's own, so that a routine runs on Max's scheduler. Each host clock is a small
// tagged record, so that freeobject can tell a clock from anything else.
#include <algorithm>

#include "adapter.h"

namespace dpmax {

struct Clock {
  static constexpr uint32_t kTag = 0x64704d31;  // "dpM1"
  uint32_t tag = kTag;
  void* max_clock = nullptr;
  void* owner = nullptr;
  method routine = nullptr;
  Instance* instance = nullptr;  // the instance whose record owns it, when there is one
};

namespace {

void tick(void* opaque) {
  auto* clock = static_cast<Clock*>(opaque);
  CurrentScope scope(clock->instance);
  BufferWindow window;
  reinterpret_cast<void (*)(void*)>(clock->routine)(clock->owner);
}

void release(Clock* clock) {
  max::clock_release(clock->max_clock);
  clock->tag = 0;
  delete clock;
}

}  // namespace

void release_clocks(Instance* instance) {
  for (Clock* clock : instance->clocks) release(clock);
  instance->clocks.clear();
}

}  // namespace dpmax

t_clock* clock_new(void* owner, method routine) {
  if (!routine) return nullptr;
  auto* clock = new dpmax::Clock;
  clock->owner = owner;
  clock->routine = routine;
  dpmax::Instance* instance = dpmax::instance_being_created();
  if (!instance || instance->record != owner) instance = dpmax::current_instance();
  if (instance && instance->record == owner) {
    clock->instance = instance;
    instance->clocks.push_back(clock);
  }
  clock->max_clock = dpmax::max::clock_make(clock, dpmax::tick);
  return reinterpret_cast<t_clock*>(clock);
}

// Negative and NaN delays are 0, as on the other hosts.
void clock_delay(t_clock* opaque, double ms) {
  auto* clock = reinterpret_cast<dpmax::Clock*>(opaque);
  if (!clock || clock->tag != dpmax::Clock::kTag) return;
  dpmax::max::clock_set(clock->max_clock, ms > 0 ? ms : 0.0);
}

void freeobject(void* object) {
  auto* clock = static_cast<dpmax::Clock*>(object);
  if (!clock || clock->tag != dpmax::Clock::kTag) return;
  if (dpmax::Instance* instance = clock->instance) {
    auto& list = instance->clocks;
    list.erase(std::remove(list.begin(), list.end(), clock), list.end());
  }
  dpmax::release(clock);
}
