// Messages sent by name: what a send box, or a message box's semicolon, sends to every receive
// box of the name.
#pragma once

#include "../runtime.h"

namespace standin {

// Delivers the message to every receive box of the name, in the order they were created;
// nothing when there is none.
void send_to_receivers(t_symbol* name, t_symbol* selector, long argc, const t_atom* argv);

}  // namespace standin
