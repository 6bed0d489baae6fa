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

// Takes Pd's fills of the box's unconnected signal inlets (counts[k] 0) back out of the chain
// being built, where they are its last routines as expected; removed[k] says which went. The
// object reads zero_vector for those inlets. (chain.cpp)
void remove_inlet_fills(Box* box, t_signal** sp, const int16_t* counts, int inlets,
                        std::vector<bool>& removed);
// n zeros that nothing writes, shared by every box of the external.
float* zero_vector(int n);

// The box's "dsp" method (graph.cpp).
void dsp_call(Box* box, t_signal** sp);

}  // namespace dppd::pd
