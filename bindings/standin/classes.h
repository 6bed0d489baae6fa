// The stand-in host's classes: the core's class record, kept by object name.
#pragma once

#include <string>

#include "calls.h"
#include "class_record.h"
#include "host.h"

namespace standin {

// Calls a handler with atoms converted to its registered kinds, as every binding does for
// messages and creation (bindings/core/).
using dp::handlers::call_with_kinds;

}  // namespace standin
