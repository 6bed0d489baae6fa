// What every binding keeps for one object instance (its class, its record, its inlets), and
// what the core does with it: registration, creation, records and inlets, message dispatch.
// A binding's own instance type derives from Object and adds where the box lives in its host.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "class_record.h"
#include "host.h"

namespace dp::core {

// The most signal inlets an object can have. An object that asks z_dsp_setup for more (or for
// a negative number) is not created, with one console line.
inline constexpr int kMaxSignalInlets = 256;
// The most arguments a perform routine can be added with (dsp_add).
inline constexpr int kMaxPerformArguments = 1024;

struct Object {
  t_class* cls = nullptr;
  t_object* record = nullptr;  // made by newobject, in the binding's memory
  size_t record_size = 0;
  bool released = false;
  int32_t signal_inlets = 0;
  std::optional<int32_t> refused_inlets;  // a z_dsp_setup count beyond what a host gives
  int16_t number_inlet_n = 0;             // n of intin/floatin, 0 for none
  int32_t current_inlet = 0;              // the inlet of the message being handled

  const std::string& class_name() const { return cls->name; }
  // The number-only inlet follows the signal inlets; the box has at least its own inlet.
  int number_inlet_position() const { return signal_inlets > 1 ? signal_inlets : 1; }
  int inlet_count() const { return number_inlet_position() + (number_inlet_n > 0 ? 1 : 0); }
};

// The object whose code runs now (creation, a message, a clock, a dsp call), for the bindings
// whose console lines name a box; restored by the scope's end.
Object*& current_object();
struct ObjectScope {
  explicit ObjectScope(Object* object) : saved(current_object()) { current_object() = object; }
  ~ObjectScope() { current_object() = saved; }
  ObjectScope(const ObjectScope&) = delete;
  ObjectScope& operator=(const ObjectScope&) = delete;
  Object* saved;
};

// ---- registration (registration.cpp) ------------------------------------------------------------

// An object's main is about to run for the class `name`: setup and the add* calls record into
// a new class until end_registration.
void begin_registration(const std::string& name);
// The class that main registered, or null when it made no setup call.
std::unique_ptr<t_class> end_registration();

// ---- creation and records (objects.cpp) ---------------------------------------------------------

// The object whose new method is running (newobject, z_dsp_setup, intin and outlet_new apply
// to it).
Object*& being_created();
// Runs the class's new method with the creation arguments converted to its kinds. True when it
// made the object's record and the object is kept; otherwise one console line says why (the
// object's own, or the core's when it gave none) and the record, if any, is released.
// `whole`, when given, holds each argument's number as a host whose numbers are doubles had it.
bool construct(Object* object, const std::vector<t_atom>& arguments,
               const std::vector<double>* whole = nullptr);
// Gives the record back to the binding (once; later calls do nothing).
void release_record(Object* object);

// ---- messages (dispatch.cpp) --------------------------------------------------------------------

// Delivers a message at an inlet: int and float to the number handlers (at the number-only
// inlet, to its addinx/addftx handlers), bang to the bang handler, a selector to its handler or
// to "anything", a one-number list as that number; anything else is one console line.
// whole_number, when given, is the first atom's number as the host had it (a host whose
// numbers are doubles), for the number handlers and a handler's number kinds, which take a double.
void dispatch(Object* object, int inlet, t_symbol* selector, const std::vector<t_atom>& atoms,
              const double* whole_number = nullptr);
// An int or float message (selector "int" or "float") whose number is a double, from a host
// whose numbers are: dispatch with the number handlers given `value` whole (an atom would hold a
// float32); handlers that take atoms get it as an atom.
void dispatch_number(Object* object, int inlet, t_symbol* selector, double value);
// The same message as atoms, as a message box writes it: a word first is the selector, one
// number is an int or a float, several are a list, none is bang.
void dispatch_atoms(Object* object, int inlet, std::vector<t_atom> atoms);

// ---- console (console.cpp) ----------------------------------------------------------------------

// How many lines error() has printed since the process began.
uint64_t error_lines();

}  // namespace dp::core
