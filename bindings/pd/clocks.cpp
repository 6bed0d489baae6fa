// Clocks are Pd's own, so that a routine runs on Pd's scheduler between signal vectors (the
// records and their owners are the core's, host_clocks.h).
#include "adapter.h"

namespace {

void tick(void* opaque) {
  auto* clock = static_cast<dp::core::HostClock*>(opaque);
  dppd::CurrentScope scope(clock->object);
  dp::core::run_clock(clock);
}

}  // namespace

namespace dp::core::clock_binding {

void* make(HostClock* clock) { return dppd::pd::clock_make(clock, tick); }
// Pd's clock_delay allocates nothing.
void set(void* host_clock, double ms) { dppd::pd::clock_set(host_clock, ms); }
void release(void* host_clock) { dppd::pd::clock_release(host_clock); }

}  // namespace dp::core::clock_binding
