// The host's record of a class: what main registered through setup, addmess and the rest.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "host.h"
#include "calls.h"

struct t_class {
  struct Handler {
    method function = nullptr;
    std::vector<int16_t> kinds;  // argument kinds, without the closing 0
  };
  std::string name;
  t_symbol* name_symbol = nullptr;  // gensym(name), kept so object_classname takes no lock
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
  // What main registered, in its order: "setup", a selector for each addmess, "int", "float"
  // and "bang" for addint/addfloat/addbang, "int N"/"float N" for addinx/addftx, and
  // "z_add_signalmethod".
  std::vector<std::string> registrations;

  const Handler* find(t_symbol* selector) const {
    auto it = messages.find(selector);
    return it == messages.end() ? nullptr : &it->second;
  }
};

namespace standin {

// The class that setup and the add* calls apply to while a plug-in's main runs.
void begin_registration(const std::string& name);
// The class registered since begin_registration, or null when main made no setup call.
t_class* end_registration();

// Calls a handler with atoms converted to its registered kinds, as the host does for messages
// and creation (host_common/, shared with the Pd binding).
using dp::handlers::call_with_kinds;

}  // namespace standin
