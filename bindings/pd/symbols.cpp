// Symbols are Pd's own: a host.h t_symbol* is the Pd t_symbol* of the same name.
#include "adapter.h"

t_symbol* gensym(const char* text) {
  return static_cast<t_symbol*>(dppd::pd::symbol(text ? text : ""));
}
