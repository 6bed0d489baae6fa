// Atoms as text, and the host header's atom_get*arg readers.
#include <cstdio>

#include "hires.h"
#include "calls.h"

namespace dp::handlers {

// A symbol atom with a null pointer gives empty text, and any type other than these three gives
// "?".
std::string atom_text(const t_atom& atom) {
  char text[64];
  switch (atom.a_type) {
    case A_LONG:
      std::snprintf(text, sizeof text, "%d", atom.a_w.w_long);
      return text;
    case A_FLOAT:
      // Nine significant digits are enough to recover any float32 exactly; the price is that 0.1
      // prints as 0.100000001.
      std::snprintf(text, sizeof text, "%.9g", static_cast<double>(atom.a_w.w_float));
      return text;
    case A_SYM:
      return atom.a_w.w_sym ? atom.a_w.w_sym->s_name : "";
    default:
      return "?";
  }
}

std::string atoms_text(const std::vector<t_atom>& atoms) {
  std::string text;
  for (const t_atom& a : atoms) {
    if (!text.empty()) text += ' ';
    text += atom_text(a);
  }
  return text;
}

}  // namespace dp::handlers

// A bad index, a null list and a symbol all give 0, so a caller can't tell them from a real 0.
double atom_getfloatarg(int32_t index, int32_t count, const t_atom* atoms) {
  if (index < 0 || index >= count || !atoms) return 0.0;
  const t_atom& a = atoms[index];
  if (a.a_type == A_LONG) return static_cast<double>(a.a_w.w_long);
  if (a.a_type == A_FLOAT) return static_cast<double>(a.a_w.w_float);
  return 0.0;
}

int32_t atom_getintarg(int32_t index, int32_t count, const t_atom* atoms) {
  if (index < 0 || index >= count || !atoms) return 0;
  const t_atom& a = atoms[index];
  if (a.a_type == A_LONG) return a.a_w.w_long;
  // A plain cast would be undefined for a float outside the int32 range, hence the helper.
  if (a.a_type == A_FLOAT) return dp::truncate_int32(a.a_w.w_float);
  return 0;
}

// Numbers are not turned into text; they get the same fallback symbol as a missing argument, so
// callers need no null check.
t_symbol* atom_getsymarg(int32_t index, int32_t count, const t_atom* atoms) {
  if (index < 0 || index >= count || !atoms) return gensym("");
  const t_atom& a = atoms[index];
  return a.a_type == A_SYM && a.a_w.w_sym ? a.a_w.w_sym : gensym("");
}
