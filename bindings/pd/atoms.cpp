// Atoms: Pd's converted to the host's.
#include <cmath>

#include "adapter.h"

namespace dppd {

t_atom from_pd(const Atom& atom) {
  t_atom a{};
  if (atom.is_symbol) {
    a.a_type = A_SYM;
    a.a_w.w_sym = static_cast<t_symbol*>(atom.symbol);
  } else if (std::trunc(atom.number) == atom.number && atom.number >= -2147483648.0 &&
             atom.number < 2147483648.0) {
    a.a_type = A_LONG;
    a.a_w.w_long = static_cast<int32_t>(atom.number);
  } else {
    // The host's atoms hold float32 (a double-precision Pd's number is rounded here; a number
    // message keeps its whole value, see adapter::message).
    a.a_type = A_FLOAT;
    a.a_w.w_float = static_cast<float>(atom.number);
  }
  return a;
}

std::vector<t_atom> from_pd(int argc, const Atom* argv) {
  std::vector<t_atom> atoms;
  for (int i = 0; i < argc; ++i) atoms.push_back(from_pd(argv[i]));
  return atoms;
}

std::vector<double> numbers_from_pd(int argc, const Atom* argv) {
  std::vector<double> numbers;
  for (int i = 0; i < argc; ++i) numbers.push_back(argv[i].is_symbol ? 0.0 : argv[i].number);
  return numbers;
}

}  // namespace dppd
