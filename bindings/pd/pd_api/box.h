// What Pd's half of the binding keeps for one box. Only files of pd/pd_api/ include it.
#pragma once

#include <m_pd.h>

#include <vector>

#include "../bridge.h"

namespace dppd::pd {

struct Box {
  t_object ob;
  void* instance;       // the host half's instance (bridge.h)
  t_float main_scalar;  // Pd's scalar for the main signal inlet: never written, so it reads 0
  t_canvas* canvas;     // the patch the box was created in (canvas_getcurrent is only valid then)
  void* wide_plan;      // a double-precision Pd's conversions for this box (wide_dsp.cpp)
  // Numbers sent to the signal inlets of an object without number handlers: each inlet's
  // constant signal while nothing is connected to it (null for other objects).
  struct Constant {
    t_float value;  // the last number sent
    void* vector;   // the inlet's vector in the chain in force, holding value (null for none)
    int n;          // its samples
    bool wide;      // whether they are t_sample (a double-precision Pd's own vectors) or float
  };
  Constant* constants;
  int constant_count;
  // Vectors of the box's own that its last dsp call put in the chain, kept until the next.
  std::vector<std::vector<float>>* own_vectors;
};

// The box's constants, one per signal inlet (constants.cpp).
void make_constants(Box* box, int count);
void free_constants(Box* box);
// A vector of n floats of the box's own, for the dsp call in progress (dsp.cpp); those of
// the last dsp call, released.
float* own_vector(Box* box, int n);
void free_own_vectors(Box* box);
// Inlet k's constant is read from `vector` in the chain being built: it is written there now and
// whenever a number comes (Pd runs messages between vectors, on the thread that runs them).
void use_constant_vector(Box* box, int k, float* vector, int n);
#if PD_FLOATSIZE == 64
void use_constant_vector(Box* box, int k, t_sample* vector, int n);
#endif
// Before a chain is built: no inlet's constant has a vector any more.
void forget_constant_vectors(Box* box);

// A secondary inlet's destination: it knows its box and its position.
struct InletProxy {
  t_pd pd;
  Box* owner;
  int index;
  t_inlet* inlet;
};

// Atoms crossing to the host half.
void to_bridge(int argc, const t_atom* argv, Atom* out);

// Whether numbers on secondary signal inlets reach the object at once (inlets.cpp); when
// not, the dsp call adds a routine that polls them once per vector.
bool numbers_delivered_at_once();

// The fills Pd adds to the chain, just before the box's dsp method, for its signal inlets
// without a connection: each copies the inlet's scalar (never written: 0) into the inlet's
// vector every vector. (chain.cpp)
struct InletFills {
  bool readable = false;     // the end of the chain could be read
  std::vector<bool> filled;  // by inlet
  int words = 0;             // what they take at the end of the chain
};
// Looks for them at the end of the chain; nothing may have been added to it since Pd did.
InletFills find_inlet_fills(Box* box, t_signal** sp, int inlets);
// Takes them out of the chain again (false where they stay: DP_PD_KEEP_FILLS=1).
bool remove_inlet_fills(const InletFills& fills);
// Whether this Pd fills exactly the inlets without a connection, so that the fills found
// give the inlets' connection flags (Pd 0.53).
bool fills_tell_connections();
// n zeros that nothing writes, shared by every box of the external.
float* zero_vector(int n);

// The box's "dsp" method (dsp.cpp; wide_dsp.cpp in a double-precision Pd).
void dsp_call(Box* box, t_signal** sp);
// What the last dsp call of a double-precision Pd set up for the box, released.
void free_wide_plan(Box* box);

// What both dsp calls share (dsp.cpp).
// An inlet's signal as the dsp call found it. Read before the outlets are made: Pd may give an
// outlet the very record of an inlet's signal, which it has just freed.
struct InletSignal {
  t_sample* vec;
  int channels;
  bool scalar;  // unconnected (Pd 0.54 and later)
};
std::vector<InletSignal> read_inlets(t_signal** sp, int inlets);
// Multichannel signals: the box runs as many channels as its widest input has, and its signal
// outlets are made that wide; 1 where Pd has no multichannel signals.
int make_multichannel_outlets(const std::vector<InletSignal>& inlets, t_signal** outlet_signals,
                              int outlets);
// Channel c of an input: c modulo its channel count.
t_sample* channel_of(const InletSignal& in, int c, int n);
// The samples per vector: a scalar signal (an unconnected inlet in Pd 0.54 and later) has one.
// A box with nothing connected and no signal outlet (a dp.poke~ alone) gets Pd's own.
int vector_size(t_signal** sp, int signals);
// Connections from signal outlets into inlet `index` of the box: Pd keeps its own counts
// private, so the patch's lines are walked (only at a dsp call).
int16_t signal_connections_into(t_canvas* canvas, const t_object* ob, int index);
// Connections from outlet `outlet` (among all the box's outlets).
int16_t connections_from(const t_object* ob, int outlet);
// The polling fallback's routines for the unconnected secondary inlets; vector_unused: the
// inlet's vector is not read (Pd does not fill it, or its fill was removed).
void add_polling(Box* box, t_signal** sp, const int16_t* counts, int inlets,
                 const std::vector<bool>& vector_unused);

}  // namespace dppd::pd
