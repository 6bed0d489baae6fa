// Pd's clocks, for the host half's clocks.
#include "box.h"

namespace dppd::pd {
namespace {

// Pd calls a clock's routine with the owner given to clock_new: here the host half's clock,
// whose routine is kept beside it.
struct Tick {
  void* owner;
  void (*routine)(void*);
  t_clock* clock;
};

void run(Tick* t) { t->routine(t->owner); }

}  // namespace

void* clock_make(void* owner, void (*tick)(void*)) {
  auto* t = new Tick{owner, tick, nullptr};
  t->clock = ::clock_new(t, reinterpret_cast<t_method>(run));
  return t;
}

void clock_set(void* opaque, double ms) { ::clock_delay(static_cast<Tick*>(opaque)->clock, ms); }

void clock_release(void* opaque) {
  auto* t = static_cast<Tick*>(opaque);
  if (!t) return;
  ::clock_free(t->clock);
  delete t;
}

}  // namespace dppd::pd
