// Clocks on the host's own scheduler, for a binding whose host has one (Pd, the real host; the
// stand-in host keeps logical time itself). Each clock is a small tagged record, so that
// freeobject can tell a clock from anything else, kept with the object whose record owns it, so
// that the clocks an object leaves behind are released with its record.
#pragma once

#include <cstdint>
#include <vector>

#include "host.h"
#include "object.h"

namespace dp::core {

struct HostClock;

// An object that may own clocks on the host's scheduler.
struct ClockedObject : Object {
  std::vector<HostClock*> clocks;
};

struct HostClock {
  static constexpr uint32_t kTag = 0x64704331;  // "dpC1"
  uint32_t tag = kTag;
  void* host_clock = nullptr;     // the host's own clock
  void* owner = nullptr;          // what the routine is called with
  method routine = nullptr;
  ClockedObject* object = nullptr;  // the object whose record is the owner, when there is one
};

// Runs the clock's routine: the binding's tick calls it, inside the binding's scope for the
// clock's object.
void run_clock(HostClock* clock);
// Releases every clock an object still has (its record is going).
void release_clocks(ClockedObject* object);

}  // namespace dp::core

// ---- what the binding supplies ------------------------------------------------------------------

namespace dp::core::clock_binding {

// A clock of the host's that calls the binding's tick with `clock` when it is due.
void* make(HostClock* clock);
// Due `ms` milliseconds from now (0 or more), replacing an earlier time; allocates nothing.
void set(void* host_clock, double ms);
void release(void* host_clock);

}  // namespace dp::core::clock_binding
