// Atoms: Max's converted to the host header's.
#include "adapter.h"

namespace dpmax {

// Every atom gives one entry, symbols included, so index i is the same atom here and in
// atoms_from_max. An int beyond 2^53 may round.
std::vector<double> numbers_from_max(int argc, const Atom* argv) {
  std::vector<double> numbers;
  for (int i = 0; i < argc; ++i) {
    const Atom& from = argv[i];
    numbers.push_back(from.type == Atom::Type::integer ? static_cast<double>(from.integer)
                      : from.type == Atom::Type::symbol ? 0.0
                                                         : from.number);
  }
  return numbers;
}

std::vector<t_atom> atoms_from_max(int argc, const Atom* argv) {
  std::vector<t_atom> atoms;
  for (int i = 0; i < argc; ++i) {
    const Atom& from = argv[i];
    t_atom a{};
    if (from.type == Atom::Type::symbol) {
      a.a_type = A_SYM;
      a.a_w.w_sym = gensym(from.symbol);
      // Has to run before the call's BufferWindow opens: a window reads the view count once, so a
      // view added later stays unbound until the next one.
      note_symbol(a.a_w.w_sym);
    } else if (from.type == Atom::Type::integer && from.integer >= INT32_MIN &&
               from.integer <= INT32_MAX) {
      a.a_type = A_LONG;
      a.a_w.w_long = static_cast<int32_t>(from.integer);
    } else {
      // Floats and the ints that failed the range test: 2147483649 arrives as 2147483648.0f, the
      // nearest float32.
      a.a_type = A_FLOAT;
      a.a_w.w_float = static_cast<float>(
          from.type == Atom::Type::integer ? static_cast<double>(from.integer) : from.number);
    }
    atoms.push_back(a);
  }
  return atoms;
}

}  // namespace dpmax
