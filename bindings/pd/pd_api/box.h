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
};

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

// The box's "dsp" method (graph.cpp).
void dsp_call(Box* box, t_signal** sp);

}  // namespace dppd::pd
