// Clocks are Max's own, so that a routine runs on Max's scheduler (the records and their owners
// are the core's, host_clocks.h).
#include "adapter.h"

namespace {

void tick(void* opaque) {
  auto* clock = static_cast<dp::core::HostClock*>(opaque);
  dpmax::CurrentScope scope(clock->object);
  dpmax::BufferWindow window;
  dp::core::run_clock(clock);
}

}  // namespace

namespace dp::core::clock_binding {

void* make(HostClock* clock) { return dpmax::max::clock_make(clock, tick); }
void set(void* host_clock, double ms) { dpmax::max::clock_set(host_clock, ms); }
void release(void* host_clock) { dpmax::max::clock_release(host_clock); }

}  // namespace dp::core::clock_binding
