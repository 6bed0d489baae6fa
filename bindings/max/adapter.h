// What the Max adapter keeps: the class a plug-in registered and the instances of its boxes.
// Only the adapter's files (which implement framework/host.h on the core) include it.
#pragma once

#include <cstdint>
#include <vector>

#include "bridge.h"
#include "calls.h"
#include "host.h"
#include "host_clocks.h"
#include "object.h"
#include "wide_signals.h"

struct t_outlet {
  void* max_outlet = nullptr;
  bool signal = false;
};

namespace dpmax {


// One perform routine the object's dsp method added, with its arguments.
struct Routine {
  t_perfroutine routine;
  std::vector<t_int> arguments;  // [0] unused, then the routine's w[1] ... w[count]
};

// What one "dsp64" built for a box: the roles of its signal inlets and outlets, whether an inlet
// is connected, the float32 vectors the object's routines read and write (inlets, then outlets;
// an inlet with nothing at it keeps zeros) and the routines. A box keeps two and builds into the
// one the running chain does not use, since Max builds a new chain while the old one runs.
struct Build {
  struct Instance* owner = nullptr;
  std::vector<dp::wide::Role> inlet_roles, outlet_roles;
  std::vector<bool> inlet_connected;
  std::vector<std::vector<float>> vectors;
  std::vector<t_signal> descriptors;
  std::vector<Routine> chain;
  int32_t vector_size = 0;
};

// One box of the plug-in's class: the object (kept by the core) and what the adapter made for
// it in Max.
struct Instance : dp::core::ClockedObject {
  void* box = nullptr;             // the Max box
  std::vector<t_outlet*> outlets;  // left to right
  Build builds[2];
  int next_build = 0;
};

// The plug-in's one class (null until its main has registered it).
t_class*& the_class();
inline Instance* instance_being_created() {
  return static_cast<Instance*>(dp::core::being_created());
}
// The instance whose code runs now: console lines name its box. Restored by the scope's end.
inline Instance* current_instance() {
  return static_cast<Instance*>(dp::core::current_object());
}
using CurrentScope = dp::core::ObjectScope;

Instance* instance_of(const void* record);

// atoms.cpp: Max's atoms as the host header's (a float becomes a float32 there; an int
// outside int32 becomes a float).
std::vector<t_atom> atoms_from_max(int argc, const Atom* argv);
// Their numbers as the host has them (0 for a symbol), for the handlers' number kinds.
std::vector<double> numbers_from_max(int argc, const Atom* argv);


// buffers.cpp: while a window is open, every name that a buffer~ of Max holds is bound to a
// view of its samples, claimed from Max with the SDK's in-use protocol; the views are only
// read inside one. Every call into an object's code (creation, messages, clocks, dsp, perform
// routines) opens one. Nothing in it allocates or locks beyond Max's own claim.
class BufferWindow {
 public:
  BufferWindow();
  ~BufferWindow();
  BufferWindow(const BufferWindow&) = delete;
  BufferWindow& operator=(const BufferWindow&) = delete;

 private:
  static constexpr int kMaxViews = 64;
  BufferLock locks_[kMaxViews];
  bool held_[kMaxViews];
  int count_ = 0;
};
// A symbol that arrived from Max: when the plug-in reads buffers, its name gets a view.
void note_symbol(t_symbol* name);
// The view's class name ("buffer~") for object_classname, or null when `object` is no view.
t_symbol* view_class_name(const t_object* object);
method view_method(const t_object* object, t_symbol* selector);

}  // namespace dpmax
