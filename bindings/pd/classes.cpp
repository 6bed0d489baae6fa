// Classes: what an external's main registers (setup, addmess and the rest), and the entry that
// runs that main and makes the Pd class from it.
#include <cstdarg>

#include "adapter.h"

namespace dppd {
namespace {

std::string& name_being_registered() {
  static std::string name;
  return name;
}

// The class that add* calls apply to; they are ignored (with a console line) before setup.
t_class* registering_class(const char* operation) {
  t_class* c = the_class();
  if (!c) error("%s: called before setup; ignored", operation);
  return c;
}

}  // namespace

t_class*& the_class() {
  static t_class* kept = nullptr;
  return kept;
}

void load_class(const char* name, int (*main_function)()) {
  if (the_class()) return;  // Pd calls a setup function once; be safe if it is called again
  name_being_registered() = name;
  main_function();
  name_being_registered().clear();
  t_class* c = the_class();
  if (!c) {
    pd::print_error(nullptr, (std::string(name) + ": its main registered no class").c_str());
    return;
  }
  pd::make_class({c->name.c_str(), c->signal_class, c->find(gensym("dblclick")) != nullptr,
                  numbers_as_constants(c)});
}

}  // namespace dppd

void setup(t_class** class_variable, method new_method, method free_method, int32_t record_size,
           method /*menu_function*/, int kind, ...) {
  const std::string& name = dppd::name_being_registered();
  if (name.empty()) {
    error("setup: called outside the external's main; ignored");
    return;
  }
  if (dppd::the_class()) {
    error("%s: setup called twice; the first class stays", name.c_str());
    if (class_variable) *class_variable = dppd::the_class();
    return;
  }
  auto* c = new t_class;  // lives as long as Pd keeps the external loaded: always
  c->name = name;
  c->new_method = new_method;
  c->free_method = free_method;
  c->record_size = record_size;
  va_list args;
  va_start(args, kind);
  c->new_kinds = dp::handlers::read_kinds(kind, args);
  va_end(args);
  dppd::the_class() = c;
  if (class_variable) *class_variable = c;
}

void addmess(method handler, const char* selector, int kind, ...) {
  t_class* c = dppd::registering_class("addmess");
  if (!c || !selector) return;
  t_class::Handler h;
  h.function = handler;
  va_list args;
  va_start(args, kind);
  h.kinds = dp::handlers::read_kinds(kind, args);
  va_end(args);
  c->messages[gensym(selector)] = std::move(h);
}

void addint(method handler) {
  if (t_class* c = dppd::registering_class("addint")) c->int_handler = handler;
}
void addfloat(method handler) {
  if (t_class* c = dppd::registering_class("addfloat")) c->float_handler = handler;
}
void addbang(method handler) {
  if (t_class* c = dppd::registering_class("addbang")) c->bang_handler = handler;
}
void addinx(method handler, int16_t n) {
  if (t_class* c = dppd::registering_class("addinx")) c->int_inlet_handlers[n] = handler;
}
void addftx(method handler, int16_t n) {
  if (t_class* c = dppd::registering_class("addftx")) c->float_inlet_handlers[n] = handler;
}
void z_add_signalmethod() {
  if (t_class* c = dppd::registering_class("z_add_signalmethod")) c->signal_class = true;
}
