// Clocks are Max's own, so that a routine runs on Max's scheduler.
#include "sdk.h"

namespace dpmax::max {

void* clock_make(void* owner, void (*tick)(void*)) {
  return clock_new(owner, reinterpret_cast<method>(tick));
}

void clock_set(void* clock, double ms) { clock_fdelay(clock, ms); }

// ext_proto.h: clocks are freed with freeobject(), which "can be replaced by the use of
// object_free()".
void clock_release(void* clock) { object_free(clock); }

}  // namespace dpmax::max
