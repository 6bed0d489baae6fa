// Clocks are Pd's own, so that a routine runs on Pd's scheduler between signal vectors. Each
// host clock is a small tagged record, so that freeobject can tell a clock from anything else.
#include <algorithm>
#include <cmath>

#include "adapter.h"

namespace dppd {

struct Clock {
  static constexpr uint32_t kTag = 0x64704331;  // "dpC1"
  uint32_t tag = kTag;
  void* pd_clock = nullptr;
  void* owner = nullptr;
  method routine = nullptr;
  Instance* instance = nullptr;  // the instance whose record owns it, when there is one
};

namespace {

void tick(void* opaque) {
  auto* clock = static_cast<Clock*>(opaque);
  CurrentScope scope(clock->instance);
  reinterpret_cast<void (*)(void*)>(clock->routine)(clock->owner);
}

void release(Clock* clock) {
  pd::clock_release(clock->pd_clock);
  clock->tag = 0;
  delete clock;
}

}  // namespace

void release_clocks(Instance* instance) {
  for (Clock* clock : instance->clocks) release(clock);
  instance->clocks.clear();
}

}  // namespace dppd

t_clock* clock_new(void* owner, method routine) {
  if (!routine) return nullptr;
  auto* clock = new dppd::Clock;
  clock->owner = owner;
  clock->routine = routine;
  dppd::Instance* instance = dppd::instance_being_created();
  if (!instance || instance->record != owner) instance = dppd::current_instance();
  if (instance && instance->record == owner) {
    clock->instance = instance;
    instance->clocks.push_back(clock);
  }
  clock->pd_clock = dppd::pd::clock_make(clock, dppd::tick);
  return reinterpret_cast<t_clock*>(clock);
}

// Negative and NaN delays are 0, as on the other host. Pd's clock_delay allocates nothing.
void clock_delay(t_clock* opaque, double ms) {
  auto* clock = reinterpret_cast<dppd::Clock*>(opaque);
  if (!clock || clock->tag != dppd::Clock::kTag) return;
  dppd::pd::clock_set(clock->pd_clock, ms > 0 ? ms : 0.0);
}

void freeobject(void* object) {
  auto* clock = static_cast<dppd::Clock*>(object);
  if (!clock || clock->tag != dppd::Clock::kTag) return;
  if (dppd::Instance* instance = clock->instance) {
    auto& list = instance->clocks;
    list.erase(std::remove(list.begin(), list.end(), clock), list.end());
  }
  dppd::release(clock);
}
