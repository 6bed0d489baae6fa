// Clocks are Max's own, so that a routine runs on Max's scheduler.
#include "sdk.h"

namespace dpmax::max {

void* clock_make(void* owner, void (*tick)(void*)) {
  return clock_new(owner, reinterpret_cast<method>(tick));
}

void clock_set(void* clock, double ms) { clock_fdelay(clock, ms); }

void clock_release(void* clock) { object_free(clock); }

}  // namespace dpmax::max
