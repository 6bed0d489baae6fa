// What the host half of the Pd binding keeps: the class an external registered and the
// instances of its boxes. Only files of pd/ (which implement framework/host.h) include it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "host.h"
#include "calls.h"
#include "bridge.h"

struct t_class {
  struct Handler {
    method function = nullptr;
    std::vector<int16_t> kinds;  // argument kinds, without the closing 0
  };
  std::string name;
  method new_method = nullptr;
  method free_method = nullptr;
  int32_t record_size = 0;
  std::vector<int16_t> new_kinds;
  std::map<t_symbol*, Handler> messages;  // by selector, "dsp" and "assist" included
  method int_handler = nullptr;
  method float_handler = nullptr;
  method bang_handler = nullptr;
  std::map<int, method> int_inlet_handlers;    // addinx, by n
  std::map<int, method> float_inlet_handlers;  // addftx, by n
  bool signal_class = false;

  const Handler* find(t_symbol* selector) const {
    auto it = messages.find(selector);
    return it == messages.end() ? nullptr : &it->second;
  }
};

struct t_outlet {
  void* pd_outlet = nullptr;  // made once the new method has returned
  bool signal = false;
};

namespace dppd {

struct Clock;

// One box of the external's class: the object's record and what the binding made for it.
struct Instance {
  t_class* cls = nullptr;
  void* box = nullptr;     // the Pd object
  void* canvas = nullptr;  // the patch it was created in
  t_object* record = nullptr;
  bool released = false;
  int32_t signal_inlets = 0;
  int16_t number_inlet_n = 0;      // n of intin/floatin, 0 for none
  std::vector<t_outlet*> outlets;  // left to right
  std::vector<void*> proxies;      // inlets 1 and up
  int32_t current_inlet = 0;
  std::vector<Clock*> clocks;
  // The dsp call's descriptors and private input vectors, kept until the next dsp call.
  std::vector<t_signal> descriptors;
  std::vector<std::vector<float>> private_vectors;

  int number_inlet_position() const { return signal_inlets > 1 ? signal_inlets : 1; }
  int inlet_count() const { return number_inlet_position() + (number_inlet_n > 0 ? 1 : 0); }
};

// The external's one class (null until its main has called setup).
t_class*& the_class();
// The instance whose new method is running.
Instance*& instance_being_created();
// The instance whose code runs now (creation, a message, a clock, a dsp call): console lines
// name its box. Restored by the scope's end.
Instance*& current_instance();
struct CurrentScope {
  explicit CurrentScope(Instance* instance) : saved(current_instance()) {
    current_instance() = instance;
  }
  ~CurrentScope() { current_instance() = saved; }
  Instance* saved;
};

// A signal class without number handlers: a number at one of its signal inlets is a constant
// signal there, as it is for Pd's own signal objects (Pd's half keeps it, bridge.h).
inline bool numbers_as_constants(const t_class* cls) {
  return cls->signal_class && !cls->int_handler && !cls->float_handler;
}

// The instance of a record made by newobject (null for anything else).
Instance* instance_of(const void* record);
void release_record(Instance* instance);

// Handlers called with atoms converted to their registered kinds, and atoms as text: the same
// code as the other host's (host_common/), so a box or message refused there is refused here with
// the same console line.
using dp::handlers::atom_text;
using dp::handlers::atoms_text;
using dp::handlers::call_with_kinds;
using dp::handlers::is_number;

// atoms.cpp
// A Pd atom as the host's: a number that is whole and inside int32 is an int (as a box's
// text "3" is on the other host), any other number a float, a symbol a symbol.
t_atom from_pd(const Atom& atom);
std::vector<t_atom> from_pd(int argc, const Atom* argv);

// clocks.cpp: clocks still set when an instance's record goes are released with it.
void release_clocks(Instance* instance);

}  // namespace dppd
