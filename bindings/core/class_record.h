// The record of a class, as every binding keeps it: what an object's main registered through
// setup, addmess and the rest (registration.cpp). One definition, so that every host answers a
// message from the same table.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "host.h"

struct t_class {
  struct Handler {
    method function = nullptr;
    std::vector<int16_t> kinds;  // argument kinds, without the closing 0
  };
  std::string name;
  t_symbol* name_symbol = nullptr;  // gensym(name), kept so that no lookup is needed later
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
