// dphost info and dphost list: what an object offers, and which objects there are.
#pragma once

#include <string>

#include "failure.h"
#include "terminal.h"

namespace standin::cli {

// Prints an object's inlets and outlets with their help texts, exactly as the object writes
// them, and the messages it understands. `text` is an object name, or a box text with creation
// arguments ("dp.wrap~ 0 1"); with a name alone, arguments the object requires get
// placeholders (0 for a number, "name" for a symbol).
bool describe_object(const std::string& text, Terminal& terminal, Failure* failure);

// Prints the plug-ins found on the search path, one name a line.
bool list_objects(Terminal& terminal, Failure* failure);

}  // namespace standin::cli
