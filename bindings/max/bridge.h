// The narrow interface between the two halves of the Max binding.
//
// framework/host.h and the Max SDK's headers declare many of the same names (t_object,
// t_symbol, t_atom, t_class, gensym, setup, outlet_new, clock_new ...) with other meanings, so
// no file includes both. The files in max/ implement host.h on the core and include it; the
// files in max/max_api/ talk to Max through its SDK and include ext.h. This header, included by
// both, passes only plain C++ types: Max's boxes, outlets, clocks and buffer references cross
// it as void pointers that only max/max_api/ looks into, and symbols as their names.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dpmax {

// One atom of a Max message: Max's ints are 64-bit and its floats double, and both cross whole.
struct Atom {
  enum class Type : uint8_t { integer, number, symbol };
  Type type;
  int64_t integer;
  double number;
  const char* symbol;  // the name of Max's symbol
};

// What a buffer~ shows while the binding holds its samples (max::buffer_lock).
struct BufferLock {
  void* held;      // the buffer~ claimed, for buffer_unlock
  float* samples;  // frame after frame, the channels of a frame side by side
  int64_t frames;
  int64_t channels;
  double sample_rate;
};

// ---- implemented in max/max_api/, on the SDK --------------------------------------------------
namespace max {

// The one Max class of a plug-in, made once the object's main has registered everything: every
// message (int, float, bang, list and any other selector) reaches adapter::message, and
// "dblclick" adapter::click when the object is clickable.
struct ClassDescription {
  const char* name;
  bool clickable;
};
bool make_class(const ClassDescription& description);

// boxes (boxes.cpp)
// The box's inlets once the object's new method has returned: `count` signal inlets (the
// leftmost is the box's own, which is there even for none), and, when number_inlet > 0, one
// more inlet at that position, right of them. Messages at any of them reach adapter::message
// with the inlet's position.
void make_inlets(void* box, int signal_count, int number_inlet);
// An outlet placed left of those made before it (Max's order), while the new method runs.
void* add_outlet(void* box, bool signal);
void outlet_bang(void* outlet);
// Whether Max has switched the box's processing off (its header's disabled flag).
bool disabled(void* box);

// the chain (dsp.cpp)
float sample_rate();

// console, memory (console.cpp)
void print_error(void* box, const char* text);
void* get_bytes(size_t size);  // zeroed
void free_bytes(void* memory);

// clocks (clocks.cpp): tick(owner) runs on Max's scheduler.
void* clock_make(void* owner, void (*tick)(void*));
void clock_set(void* clock, double ms);
void clock_release(void* clock);

// buffers (buffers.cpp): a reference to the buffer~ of a name, through the SDK's buffer
// interface. lock claims its samples; only a claim that is held must be followed by unlock. changed(context, message) runs on Max's side for each
// notification the buffer~ sends (a change of its contents, or of what the name names).
void* buffer_reference(const char* name, void (*changed)(void* context, const char* message),
                       void* context);
enum class Claim { absent, empty, held };  // no buffer~ of the name, one without samples, held
Claim buffer_lock(void* reference, BufferLock* lock);
void buffer_unlock(const BufferLock& lock);
// Marks the buffer~'s contents changed (a writer's samples), for its views and readers.
void buffer_mark_dirty(void* reference);
// Opens the buffer~'s own view of its samples (a double-click on it).
void buffer_open_view(void* reference);

}  // namespace max

// ---- implemented in max/, on the host header, called from Max's side ---------------------------
namespace adapter {

// A new instance for a box being created (null when the object refuses its arguments).
void* create(void* box, int argc, const Atom* argv);
void destroy(void* instance);
// A message at an inlet, by its selector; "int" and "float" carry their number whole.
void message(void* instance, int inlet, const char* selector, int argc, const Atom* argv);
void click(void* instance);
// Help text of an inlet (outlet false) or outlet; false when the object has none.
bool assist(void* instance, bool outlet, int index, char* text, size_t size);
// "dsp64": Max's connection counts of the signal inlets then signal outlets. When the object
// added perform routines, what perform takes as its first argument; null otherwise.
void* dsp(void* instance, const int16_t* counts, double sample_rate, long vector_size);
void perform(void* build, double** inputs, long inlets, double** outputs, long outlets,
             long frames);

}  // namespace adapter

// The entry of every plug-in, called by its ext_main: runs the object's main with the class
// named `name`, then makes the Max class.
void load_class(const char* name, int (*main_function)());

}  // namespace dpmax
