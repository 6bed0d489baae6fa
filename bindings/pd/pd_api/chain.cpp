// Pd's fills of a box's unconnected signal inlets, taken back out of the chain.
//
// For every signal inlet without a connection Pd adds a routine to the chain, just before it
// calls the box's dsp method, that copies the inlet's scalar into a vector of its own every
// vector. The binding's inlets never have their scalar written (numbers reach the object at
// once), so those routines only write zeros that the object either does not read (its dsp
// method picks a scalar variant) or could read from one vector that is never written. So the
// dsp call removes them again from the end of the chain and hands the object a shared vector
// of zeros instead. That also keeps Pd from handing an outlet the memory of such an inlet,
// which the binding would otherwise have to copy every vector.
//
// Pd keeps its chain private; it is read through a mirror of the first two fields of its
// record (the chain and its length in words), which is checked every time before anything is
// removed: a routine added through Pd's API has to appear exactly at the end the mirror
// describes. A fill is only removed when the words at the end are exactly the copy of this
// box's inlet scalar into this inlet's vector; anything else stays, and Pd fills that inlet.
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "box.h"

extern "C" {
#include <m_imp.h>
}

namespace dppd::pd {
namespace {

// The start of Pd 0.53's private record of the chain being built.
struct MirrorChain {
  t_int* words;  // routine, its arguments, the next routine ... and last the end routine
  int size;      // in words, the end routine included
};

MirrorChain* chain() { return reinterpret_cast<MirrorChain*>(pd_this->pd_ugen); }

t_int* probe_routine(t_int* w) { return w + 2; }

// Adds a routine through Pd's API and checks that the mirror sees it at the end, then takes it
// out again.
bool mirror_holds() {
  MirrorChain* c = chain();
  if (!c || !c->words || c->size < 1) return false;
  const int size = c->size;
  const t_int end = c->words[size - 1];
  t_int marker = reinterpret_cast<t_int>(&marker);
  dsp_addv(probe_routine, 1, &marker);
  c = chain();
  const bool seen = c && c->words && c->size == size + 2 &&
                    c->words[size - 1] == reinterpret_cast<t_int>(probe_routine) &&
                    c->words[size] == marker && c->words[size + 1] == end;
  if (seen) {
    c->words[size - 1] = end;
    c->size = size;
  }
  return seen;
}

bool removal_refused() {
  // DP_PD_KEEP_FILLS=1 in the environment keeps Pd's fills, so that both ways can be tested.
  static const bool refused = [] {
    const char* keep = std::getenv("DP_PD_KEEP_FILLS");
    return keep && std::strcmp(keep, "1") == 0;
  }();
  return refused;
}

}  // namespace

InletFills find_inlet_fills(Box* box, t_signal** sp, int inlets) {
  InletFills found;
  found.filled.assign(static_cast<size_t>(inlets), false);
  if (!mirror_holds()) return found;
  found.readable = true;
  const MirrorChain* c = chain();
  // The fills are the last routines, in inlet order, one for each inlet without a connection.
  constexpr int fill_words = 4;  // routine, scalar, vector, n
  int end = c->size - 1;         // where the end routine is
  for (int k = inlets - 1; k >= 0 && end >= fill_words; --k) {
    const t_int* fill = c->words + end - fill_words;
    const t_float* scalar = obj_findsignalscalar(&box->ob, k);
    if (!scalar || fill[1] != reinterpret_cast<t_int>(scalar) ||
        fill[2] != reinterpret_cast<t_int>(sp[k]->s_vec) || fill[3] != sp[k]->s_n)
      continue;
    found.filled[static_cast<size_t>(k)] = true;
    end -= fill_words;
  }
  found.words = c->size - 1 - end;
  return found;
}

bool remove_inlet_fills(const InletFills& fills) {
  if (!fills.readable || fills.words == 0 || removal_refused()) return false;
  MirrorChain* c = chain();
  c->words[c->size - 1 - fills.words] = c->words[c->size - 1];
  c->size -= fills.words;
  return true;
}

bool fills_tell_connections() {
  // Pd 0.53 adds a fill for exactly the signal inlets its graph has no connection for, just
  // before the box's dsp method; other versions may build the chain otherwise.
  static const bool studied = [] {
    int major = 0, minor = 0, bugfix = 0;
    sys_getversion(&major, &minor, &bugfix);
    return major == 0 && minor == 53;
  }();
  return studied;
}

float* zero_vector(int n) {
  // One per vector size, never written and never freed: chains built earlier keep pointing
  // at it.
  static std::map<int, std::vector<float>> zeros;
  std::vector<float>& v = zeros[n];
  if (v.empty()) v.assign(static_cast<size_t>(n > 0 ? n : 1), 0.0f);
  return v.data();
}

}  // namespace dppd::pd
