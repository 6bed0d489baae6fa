// The host operations the dp objects call, and the types they share with the host.
//
// Every object includes this header and nothing else host-specific. The declarations are
// ordinary C++ functions (not extern "C"), so that a binding for another host can implement
// them in one translation unit and forward to that host's own API from another.
//
// Integer widths are fixed wherever the objects depend on them: descriptor sizes and connection
// flags, the int handler's argument, the disabled flag, buffer fields.
#pragma once

#include <cstdint>
#include <cstdio>  // sprintf: objects write their help texts with the C library's sprintf

// ---- basic types -------------------------------------------------------------------------------

// A pointer-sized integer: the element type of a perform routine's argument list.
using t_int = intptr_t;

// Untyped handler, as registered with the host. The host calls it with the arguments of the
// kinds it was registered with; objects cast their typed handlers to it.
using method = void* (*)(void*, ...);

// A perform routine gets the position of its entry in the chain: w[1] is its first argument,
// w[count] its last. It returns w + count + 1, the position after its last argument.
using t_perfroutine = t_int* (*)(t_int* w);

struct t_symbol;
struct t_class;
struct t_outlet;
struct t_clock;

// Argument kinds: what setup and addmess are told a handler takes, and the types of atoms.
enum e_argtype : int16_t {
  A_NOTHING = 0,   // ends a list of kinds
  A_LONG = 1,      // atom type: an int; kind: a required int32
  A_FLOAT = 2,     // atom type: a float; kind: a required double
  A_SYM = 3,       // atom type: a symbol; kind: a required symbol
  A_DEFLONG = 5,   // an int32, 0 when absent
  A_DEFFLOAT = 6,  // a double, 0 when absent
  A_DEFSYM = 7,    // a symbol, the empty symbol when absent
  A_GIMME = 8,     // (record, t_symbol* selector, long count, t_atom* atoms); for a new method
                   // (t_symbol* class name, long count, t_atom* atoms)
  A_CANT = 9,      // the host's own arguments, by selector:
                   //   "dsp"      (record, t_signal** descriptors, int16_t* connection flags)
                   //   "assist"   (record, void* box, int32_t which, int32_t index, char* text)
                   //   "dblclick" (record)
};

// An atom of a message. Floats are float32, as on the host's message side.
struct t_atom {
  int16_t a_type;
  union {
    int32_t w_long;
    float w_float;
    t_symbol* w_sym;
  } a_w;
};

// The start of every object record. The host owns it; objects never look inside.
struct t_object {
  void* o_host;
};

// The signal-object header. The disabled flag is the one field the objects use.
struct t_pxobject {
  t_object z_ob;
  int32_t z_disabled;  // nonzero while the host has switched this object's processing off
};

struct t_symbol {
  const char* s_name;
  t_object* s_thing;  // the object bound to this name, if any (a buffer~ binds its name)
};

// One signal inlet or outlet, as handed to a dsp method.
struct t_signal {
  int32_t s_n;   // samples per vector
  float* s_vec;  // this vector's samples
  float s_sr;    // samples per second
};

// Which side of the box an assist request asks about. The text buffer holds 512 bytes.
enum { ASSIST_INLET = 1, ASSIST_OUTLET = 2 };

// ---- classes ------------------------------------------------------------------------------------

// Creates the class and stores it in *class_variable. The class is known by the plug-in's
// file name. The kinds list (argument kinds of the new method, e_argtype values) ends with 0.
// The first kind is an int, not an int16_t: the variable arguments that follow it are read
// with va_start, which needs a parameter of a type that promotion leaves alone.
void setup(t_class** class_variable, method new_method, method free_method, int32_t record_size,
           method menu_function, int kind, ...);
// Registers a handler for a selector; the kinds list ends with 0.
void addmess(method handler, const char* selector, int kind, ...);
void addint(method handler);    // handler(record, int32_t)
void addfloat(method handler);  // handler(record, double)
void addbang(method handler);   // handler(record)
// int or float arriving at the number-only inlet made with intin/floatin(record, n).
void addinx(method handler, int16_t n);
void addftx(method handler, int16_t n);
// The class takes signal connections and "dsp" calls.
void z_add_signalmethod();

// ---- instances ----------------------------------------------------------------------------------

// A zeroed record of the registered size, its header set up by the host.
void* newobject(t_class* class_variable);
// Releases a signal object's record; the free method of every signal class ends here.
void z_dsp_free(t_pxobject* record);
// That many signal inlets, the leftmost first (inlet 0 is the box's own inlet).
void z_dsp_setup(t_pxobject* record, int32_t signal_inlet_count);
// One number-only inlet right of the signal inlets; numbers there reach the addinx/addftx
// handler registered with the same n.
void* intin(void* record, int16_t n);
void* floatin(void* record, int16_t n);
// An outlet of the given kind ("signal" or "bang"), placed left of those made before it.
t_outlet* outlet_new(void* record, const char* kind);
void outlet_bang(t_outlet* outlet);
// The position of the inlet the message being handled came in by (0 is the leftmost).
int32_t proxy_getinlet(t_object* record);
// The class name of an object, as an interned symbol ("buffer~" for the host's buffers).
t_symbol* object_classname(t_object* object);

// ---- the signal chain ---------------------------------------------------------------------------

// Adds a perform routine to the chain being built, with count pointer-sized arguments.
void dsp_add(t_perfroutine routine, int32_t count, ...);
// The sample rate of the chain being built (or last built).
float sys_getsr();

// ---- symbols and methods ------------------------------------------------------------------------

t_symbol* gensym(const char* text);
// Another object's handler for a selector. getfn prints a console line when there is none;
// zgetfn says nothing. Both give a null method then.
method getfn(t_object* object, t_symbol* selector);
method zgetfn(t_object* object, t_symbol* selector);

// ---- messages, clocks, memory -------------------------------------------------------------------

// One line on the host's console.
void error(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The atom at index as a number (an int converted, a float keeping its float32 value), as an
// int32 (a float truncated toward zero, saturating), or as a symbol (the empty symbol for a
// number); 0 or the empty symbol when index is not below count.
double atom_getfloatarg(int32_t index, int32_t count, const t_atom* atoms);
int32_t atom_getintarg(int32_t index, int32_t count, const t_atom* atoms);
t_symbol* atom_getsymarg(int32_t index, int32_t count, const t_atom* atoms);

// A clock whose routine runs routine(owner) on the message side, between signal vectors.
t_clock* clock_new(void* owner, method routine);
// Runs the routine once, ms milliseconds of logical time from now (a later call replaces an
// earlier one). Safe to call from a perform routine: it neither allocates nor locks.
void clock_delay(t_clock* clock, double ms);
// Releases a clock (or any host object handed out to an object).
void freeobject(void* object);

void* t_getbytes(size_t size);
void t_freebytes(void* memory, size_t size);

// ---- the plug-in entry --------------------------------------------------------------------------

// Each plug-in exports int main(void), which registers its class and returns 0.
#define DP_PLUGIN_MAIN extern "C" __attribute__((visibility("default"))) int main(void)
