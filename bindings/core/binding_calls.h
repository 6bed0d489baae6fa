// What the core asks of the binding it is compiled into: where a record lives and how a console
// line is printed. Each binding defines these functions once, in its own files.
#pragma once

#include <cstddef>

#include "object.h"

namespace dp::core::binding {

// Zeroed memory for an object's record of `size` bytes, or null.
void* allocate_record(Object* object, size_t size);
// The record's memory given back (the object may keep clocks or other host things that go with
// it: the binding releases them here too).
void free_record(Object* object, void* record, size_t size);
// The object a record belongs to, for a record the binding made; null for anything else.
Object* object_of(const void* record);
// One line on the host's console, as an error of the object whose code runs now.
void print_error(const char* line);

}  // namespace dp::core::binding

namespace dp::core::binding {

// Another object's handler for a selector (getfn, zgetfn): what the host's object bound to a
// name answers; null when it has none.
method method_of(t_object* object, t_symbol* selector);

}  // namespace dp::core::binding
