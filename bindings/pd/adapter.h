// What the Pd adapter keeps: the class an external registered and the instances of its boxes.
// Only the adapter's files (which implement framework/host.h on the core) include it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "calls.h"
#include "host.h"
#include "host_clocks.h"
#include "object.h"
#include "bridge.h"

struct t_outlet {
  void* pd_outlet = nullptr;  // made once the new method has returned
  bool signal = false;
};

namespace dppd {


// One box of the external's class: the object (its class, record and inlets, kept by the core)
// and what the adapter made for it in Pd.
//
// A box fed multichannel signals (Pd 0.54 and later) runs one record of the object per channel:
// the box's instance is its first channel, and holds the instances of the others, made by the
// object's own new method with the box's creation arguments. They share the box and its inlets
// and outlets (channels.cpp).
struct Instance : dp::core::ClockedObject {
  void* box = nullptr;     // the Pd object
  void* canvas = nullptr;  // the patch it was created in
  std::vector<t_outlet*> outlets;  // left to right (a further channel's are its first's)
  std::vector<void*> proxies;      // inlets 1 and up
  // The dsp call's descriptors and private input vectors, kept until the next dsp call.
  std::vector<t_signal> descriptors;
  std::vector<std::vector<float>> private_vectors;
  std::vector<uint8_t> signal_roles;  // a double-precision Pd's roles of its inlets and outlets

  // Channels: for a further channel, the box's own instance; for that one, the others.
  Instance* first = nullptr;
  std::vector<Instance*> more_channels;
  int outlets_made = 0;  // a further channel's outlet_new calls, while it is created
  // What a channel made later needs to reach the state of the others: the creation arguments
  // and the latest message of each inlet and selector, in the order they came.
  struct Message {
    int inlet;
    t_symbol* selector;
    std::vector<t_atom> atoms;
    bool whole;  // the number as Pd had it is kept in `number`
    double number;
  };
  std::vector<t_atom> arguments;
  std::vector<double> whole_arguments;  // their numbers as Pd has them (0 for a symbol)
  std::vector<Message> latest_messages;
};

// channels.cpp
// Makes or releases records so that the instance has `count` channels (1 or more; fewer when a
// record could not be made); the count it has.
int set_channel_count(Instance* instance, int count);
// The record of channel c (0 is the instance itself).
Instance* channel(Instance* instance, int c);
void release_channels(Instance* instance);
// Keeps a message for channels made later.
void remember_message(Instance* instance, const Instance::Message& message);
// Whether console lines are held back: the same message's lines from the further channels.
bool console_quiet();
struct QuietScope {
  QuietScope();
  ~QuietScope();
};

// The external's one class (null until its main has registered it).
t_class*& the_class();
// The instance whose new method is running.
inline Instance* instance_being_created() {
  return static_cast<Instance*>(dp::core::being_created());
}
// The instance whose code runs now (creation, a message, a clock, a dsp call): console lines
// name its box. Restored by the scope's end.
inline Instance* current_instance() {
  return static_cast<Instance*>(dp::core::current_object());
}
using CurrentScope = dp::core::ObjectScope;

// A signal class without number handlers: a number at one of its signal inlets is a constant
// signal there, as it is for Pd's own signal objects (Pd's half keeps it, bridge.h).
inline bool numbers_as_constants(const t_class* cls) {
  return cls->signal_class && !cls->int_handler && !cls->float_handler;
}

// The instance of a record made by newobject (null for anything else).
Instance* instance_of(const void* record);

using dp::handlers::is_number;

// atoms.cpp
// A Pd atom as the host's: a number that is whole and inside int32 is an int (as a box's
// text "3" is on the other host), any other number a float, a symbol a symbol.
t_atom from_pd(const Atom& atom);
std::vector<t_atom> from_pd(int argc, const Atom* argv);
// The atoms' numbers as Pd has them (a double-precision Pd's doubles; 0 for a symbol).
std::vector<double> numbers_from_pd(int argc, const Atom* argv);


}  // namespace dppd
