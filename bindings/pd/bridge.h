// The narrow interface between the two halves of the Pd binding.
//
// framework/host.h and Pd's m_pd.h declare many of the same names (t_object, t_symbol, t_atom,
// gensym, outlet_new, clock_new ...) with other meanings, so no file includes both. The files in
// pd/ implement host.h and include it; the files in pd/pd_api/ talk to Pd and include m_pd.h.
// This header, included by both, passes only plain C++ types: Pd's objects, symbols and classes
// cross it as void pointers that only pd/pd_api/ looks into.
//
// One consequence is worth knowing: a host.h t_symbol* is a Pd t_symbol* (their first two
// fields, the name and the bound object, have the same layout), so symbols are shared with Pd
// and with every other external, and a buffer bound to a name is found by any of them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dppd {

// One atom of a message, as it crosses between the halves: a number or a Pd symbol. The number
// is a double whatever Pd's float size, so that a double-precision Pd's numbers cross whole.
struct Atom {
  bool is_symbol;
  double number;
  void* symbol;
};

using Routine = intptr_t* (*)(intptr_t*);
using ViewMethod = void (*)(void* view);

// ---- implemented in pd/pd_api/, on Pd's API -----------------------------------------------------
namespace pd {

// symbols (console.cpp)
void* symbol(const char* text);

// classes (classes.cpp): the one Pd class of an external, made once its main has registered
// everything.
struct ClassDescription {
  const char* name;
  bool signal;     // a main signal inlet and a "dsp" method
  bool clickable;  // the object has a "dblclick" handler: a click on the box in run mode calls it
  // A number sent to a signal inlet is a constant signal there while nothing is connected to
  // it (set_signal_constant), as for Pd's own signal objects: for objects without number
  // handlers.
  bool numbers_as_constants;
};
bool make_class(const ClassDescription& description);
void set_signal_constant(void* box, int inlet, double value);

// boxes and inlets (inlets.cpp)
// Inlet `index` of a box, taking signals and numbers; numbers reach adapter::message with index.
void* add_signal_inlet(void* box, int index);
// Inlet `index` of a box, taking messages only.
void* add_message_inlet(void* box, int index);
void free_inlet_proxy(void* proxy);
void* add_outlet(void* box, bool signal);
void outlet_bang(void* outlet);

// the chain (dsp.cpp)
void chain_add(Routine routine, int count, intptr_t* arguments);
// Copies n floats from one of the object's vectors to another every vector.
void chain_add_copy(float* from, float* to, int n);
float global_sample_rate();

// console, memory (console.cpp)
void print_error(void* box, const char* text);
void print_line(const char* text);
void* get_bytes(size_t size);
void free_bytes(void* memory, size_t size);

// clocks (clocks.cpp): tick(owner) runs on Pd's scheduler.
void* clock_make(void* owner, void (*tick)(void*));
void clock_set(void* clock, double ms);
void clock_release(void* clock);

// Pd objects reached through symbols (what a name is bound to): the Pd symbol of the object's
// class name, and its method for a selector (null when none).
void* class_symbol_of(const void* pd_object);
void* method_of(const void* pd_object, void* selector);

// buffers (buffers.cpp)
// The class name of dp.buffer~'s sample views; class_symbol_of answers "buffer~" for them.
inline constexpr const char* view_class_name = "dp.buffer~ samples";
// The class of the sample views that dp.buffer~ binds to its names. forward gets every other
// message sent to the name.
using ViewForward = void (*)(void* view, void* selector, int argc, const Atom* argv);
void* make_view_class(ViewMethod dblclick, ViewMethod dirty, ViewForward forward);
void bind(void* pd_object, void* symbol);
void unbind(void* pd_object, void* symbol);
// A file for reading, looked for beside the patch and on Pd's search path; false when none.
bool find_file(void* canvas, const char* name, char* path, size_t size);
// Where a file named in a patch is written: beside the patch unless the name is absolute.
void file_for_writing(void* canvas, const char* name, char* path, size_t size);
// The points of the Pd array (table) bound to a name, or -1 when there is none.
long array_size(void* symbol);
// Resizes the array to frames points and copies from[i * stride] into point i.
bool array_write(void* symbol, const float* from, long stride, long frames);
// Copies up to frames points of the array into to[i * stride]; the count copied, or -1.
long array_read(void* symbol, float* to, long stride, long frames);

}  // namespace pd

// ---- implemented in pd/, on the host header, called from Pd's side ------------------------------
namespace adapter {

// A new instance for a box being created (null when the object refuses its arguments).
void* create(void* box, void* canvas, int argc, const Atom* argv);
void destroy(void* instance);
// A message at an inlet: selector "float" with one number, "bang", "list", or any other.
void message(void* instance, int inlet, void* selector, int argc, const Atom* argv);
// A click on the box in run mode: the object's "dblclick" handler.
void click(void* instance);
// Multichannel signals: the box is to run `count` channels, each with a record of its own;
// the count it runs (fewer where a record could not be made).
int set_channels(void* instance, int count);
// The dsp call of channel c (from 0): the object's float32 vectors of Pd's signal inlets then
// signal outlets, their connection counts.
void dsp(void* instance, int channel, int inlets, int outlets, float* const* vectors,
         const int16_t* counts, int n, float sample_rate);
// What each of Pd's signal inlets then signal outlets carries (dp::wide::Role values: the plain
// or hi-res half of a pair, or a single signal), for a Pd whose signals are doubles.
void signal_roles(void* instance, int inlets, int outlets, uint8_t* roles);

}  // namespace adapter

// The entry of every external, called by its Pd setup function: runs the object's main with
// the class named `name`, then makes the Pd class.
void load_class(const char* name, int (*main_function)());

}  // namespace dppd
