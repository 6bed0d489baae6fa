// send~ and receive~ boxes as the patch loader sees them: it connects what reaches every send~
// of a name to each receive~ of that name.
#pragma once

#include "../runtime.h"

namespace standin {

// The name of a send~ box; null for any other box.
t_symbol* send_signal_name(const Instance& box);
// The name of a receive~ box; null for any other box.
t_symbol* receive_signal_name(const Instance& box);

}  // namespace standin
