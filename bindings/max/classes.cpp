// The entry that runs a plug-in's main (its registration recorded by the core) and makes the
// Max class from what it registered.
#include <string>

#include "adapter.h"

namespace dpmax {

t_class*& the_class() {
  static t_class* kept = nullptr;
  return kept;
}

void load_class(const char* name, int (*main_function)()) {
  if (the_class()) return;  // Max calls ext_main once; be safe if it is called again
  dp::core::begin_registration(name);
  main_function();
  // The class lives as long as Max keeps the plug-in loaded: always.
  t_class* c = dp::core::end_registration().release();
  if (!c) {
    max::print_error(nullptr, (std::string(name) + ": its main registered no class").c_str());
    return;
  }
  the_class() = c;
  max::make_class({c->name.c_str(), c->find(gensym("dblclick")) != nullptr});
}

}  // namespace dpmax
