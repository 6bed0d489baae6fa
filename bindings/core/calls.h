// What both bindings of the host header (the stand-in host in host/, the Pd binding in pd/)
// share about handlers: calling one with atoms converted to the kinds it was registered with,
// and atoms as text for console lines. One copy, so that a box or message refused by one host
// is refused by the other with the same line.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>
#include <vector>

#include "host.h"

namespace dp::handlers {

// The argument kinds of a setup or addmess call, from its first kind to the closing 0.
std::vector<int16_t> read_kinds(int first, va_list args);

// Calls a handler with atoms converted to its registered kinds. On a missing or wrong
// argument prints a console line naming `who` (and the selector, when there is one) and calls
// nothing. For a new method (self null) stores its result in *result. `whole`, when given, holds
// the numbers of the first `whole_count` atoms as a host whose numbers are doubles had them (an
// atom holds a float32): number kinds take those whole.
bool call_with_kinds(const char* who, const char* selector, method function,
                     const std::vector<int16_t>& kinds, void* self, t_symbol* selector_symbol,
                     long argc, const t_atom* argv, void** result, const double* whole = nullptr,
                     long whole_count = 0);

inline bool is_number(const t_atom& a) { return a.a_type == A_LONG || a.a_type == A_FLOAT; }
// An int as %d, a float as %.9g, a symbol as its name.
std::string atom_text(const t_atom& atom);
std::string atoms_text(const std::vector<t_atom>& atoms);

}  // namespace dp::handlers
