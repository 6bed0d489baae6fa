// Pieces the host's message classes share: sending a message as a message box sends it, the
// class a new method is creating (for classes known by two names), and the guard against a
// message loop that comes back to the box sending it.
#pragma once

#include <vector>

#include "../graph_internal.h"
#include "../runtime.h"

namespace standin {

// A message written as atoms goes out as a message box sends it: a word first is the selector,
// one number is an int or a float, several are a list, none is bang.
inline void outlet_atoms(t_outlet* outlet, const std::vector<t_atom>& atoms) {
  if (atoms.empty()) {
    outlet_anything(outlet, gensym("bang"), 0, nullptr);
  } else if (atoms[0].a_type == A_SYM) {
    outlet_anything(outlet, atoms[0].a_w.w_sym, static_cast<long>(atoms.size() - 1),
                    atoms.data() + 1);
  } else if (atoms.size() == 1) {
    outlet_anything(outlet, gensym(atoms[0].a_type == A_LONG ? "int" : "float"), 1, atoms.data());
  } else {
    outlet_anything(outlet, gensym("list"), static_cast<long>(atoms.size()), atoms.data());
  }
}

// The class whose new method runs: the one of the name the box used, for a class registered
// under two names (send and s).
inline t_class* class_being_created() {
  Instance* instance = instance_being_created();
  return instance ? instance->cls : nullptr;
}

// The host's classes have no way to stop a message loop, so a loop through a box that sends
// on input would never end (and one that fans out would grow without bound): such a box sends
// nothing while it is sending, and says so.
template <typename Send>
void send_unless_looping(int32_t* sending, const char* who, Send send) {
  if (*sending) {
    error("%s: a message loop came back to this box; the message is dropped", who);
    return;
  }
  *sending = 1;
  send();
  *sending = 0;
}

}  // namespace standin
