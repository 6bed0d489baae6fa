// The entry that runs an external's main (its registration recorded by the core) and makes the
// Pd class from what it registered.
#include "adapter.h"

namespace dppd {

t_class*& the_class() {
  static t_class* kept = nullptr;
  return kept;
}

void load_class(const char* name, int (*main_function)()) {
  if (the_class()) return;  // Pd calls a setup function once; be safe if it is called again
  dp::core::begin_registration(name);
  main_function();
  // The class lives as long as Pd keeps the external loaded: always.
  t_class* c = dp::core::end_registration().release();
  if (!c) {
    pd::print_error(nullptr, (std::string(name) + ": its main registered no class").c_str());
    return;
  }
  the_class() = c;
  pd::make_class({c->name.c_str(), c->signal_class, c->find(gensym("dblclick")) != nullptr,
                  numbers_as_constants(c)});
}

}  // namespace dppd
