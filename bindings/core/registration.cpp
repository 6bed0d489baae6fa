// Registration: what an object's main records into its class through setup and the add* calls,
// in the order it calls them.
#include <cstdarg>
#include <string>

#include "calls.h"
#include "object.h"

namespace dp::core {
namespace {

// Holds one registration at a time: begin_registration opens it, setup fills `made`, the add*
// calls extend that class, and end_registration hands it over.
struct Registration {
  bool open = false;
  std::string name;                   // the class whose main is running
  std::unique_ptr<t_class> made;      // what its setup made
};

// The static is shared by all threads and takes no lock, so one object's main must finish before
// the next begins.
Registration& registration() {
  static Registration current;
  return current;
}

// The class that add* calls apply to; they are ignored (with a console line) before setup.
t_class* registering_class(const char* operation) {
  // The test is on `made`, not `open`. end_registration moves the class out and leaves `made`
  // null, so an add* call after it is ignored just like one before setup.
  t_class* c = registration().made.get();
  if (!c) error("%s: called before setup; ignored", operation);
  return c;
}

}  // namespace

// The reset destroys a class left from an earlier registration that was never collected; otherwise
// setup would take it for a first call and refuse the new one.
void begin_registration(const std::string& name) {
  Registration& r = registration();
  r.open = true;
  r.name = name;
  r.made.reset();
}

std::unique_ptr<t_class> end_registration() {
  Registration& r = registration();
  r.open = false;
  r.name.clear();
  return std::move(r.made);
}

}  // namespace dp::core

using dp::core::registering_class;
using dp::core::registration;

void setup(t_class** class_variable, method new_method, method free_method, int32_t record_size,
           method /*menu_function*/, int kind, ...) {
  auto& r = registration();
  if (!r.open) {
    error("setup: called outside an object's main; ignored");
    return;
  }
  if (r.made) {
    error("%s: setup called twice; the first class stays", r.name.c_str());
    // The caller's variable still gets a usable class, the one that newobject will compare with
    // the object's own.
    if (class_variable) *class_variable = r.made.get();
    return;
  }
  auto c = std::make_unique<t_class>();
  c->name = r.name;
  c->name_symbol = gensym(c->name.c_str());
  c->new_method = new_method;
  c->free_method = free_method;
  c->record_size = record_size;
  va_list args;
  va_start(args, kind);
  // The first kind is a named parameter and the rest are variadic, so read_kinds needs both `kind`
  // and `args` to see the whole list.
  c->new_kinds = dp::handlers::read_kinds(kind, args);
  va_end(args);
  c->registrations.push_back("setup");
  // This must come before the move, after which c.get() is null. The variable does not own the
  // class; the unique_ptr does.
  if (class_variable) *class_variable = c.get();
  r.made = std::move(c);
}

void addmess(method handler, const char* selector, int kind, ...) {
  t_class* c = registering_class("addmess");
  if (!c || !selector) return;
  t_class::Handler h;
  h.function = handler;
  va_list args;
  va_start(args, kind);
  h.kinds = dp::handlers::read_kinds(kind, args);
  va_end(args);
  // A second addmess for the same selector replaces the first handler, yet `registrations` gains
  // another entry, since it records calls in order.
  c->messages[gensym(selector)] = std::move(h);
  c->registrations.push_back(selector);
}

namespace {

// `slot` points to the t_class member to fill, so one body serves int, float and bang. A repeated
// call overwrites the handler.
void register_handler(const char* operation, const std::string& what, method t_class::*slot,
                      method handler) {
  if (t_class* c = registering_class(operation)) {
    c->*slot = handler;
    c->registrations.push_back(what);
  }
}

// addinx with n 1 stores the handler under key 1 and records "int 1". dispatch finds it when the
// object's number inlet was made with the same n.
void register_inlet_handler(const char* operation, const char* what,
                            std::map<int, method> t_class::*table, method handler, int16_t n) {
  if (t_class* c = registering_class(operation)) {
    (c->*table)[n] = handler;
    c->registrations.push_back(std::string(what) + " " + std::to_string(n));
  }
}

}  // namespace

void addint(method handler) { register_handler("addint", "int", &t_class::int_handler, handler); }
void addfloat(method handler) {
  register_handler("addfloat", "float", &t_class::float_handler, handler);
}
void addbang(method handler) { register_handler("addbang", "bang", &t_class::bang_handler, handler); }
void addinx(method handler, int16_t n) {
  register_inlet_handler("addinx", "int", &t_class::int_inlet_handlers, handler, n);
}
void addftx(method handler, int16_t n) {
  register_inlet_handler("addftx", "float", &t_class::float_inlet_handlers, handler, n);
}
// Sets a flag and stores no handler, but like the others it needs setup to have run first.
void z_add_signalmethod() {
  if (t_class* c = registering_class("z_add_signalmethod")) {
    c->signal_class = true;
    c->registrations.push_back("z_add_signalmethod");
  }
}
