// Pd's dsp call, with the connection counts the objects need, the routines the host half adds
// to the chain, and the polling fallback for numbers on secondary signal inlets.
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "box.h"
#include "running_pd.h"

extern "C" {
#include <g_canvas.h>
#include <m_imp.h>
}

namespace dppd::pd {
namespace {

// Before the object's routines: a number Pd stored as the inlet's scalar (it was NaN, the
// "nothing arrived" mark) goes to the object as a message. Where Pd still fills the inlet's
// vector (with the scalar), the vector is cleared, to read zeros as an unconnected inlet
// should; where the fill was removed, the object reads the shared zeros instead.
t_int* poll_inlet(t_int* w) {
  auto* box = reinterpret_cast<Box*>(w[1]);
  const int index = static_cast<int>(w[2]);
  t_float* scalar = obj_findsignalscalar(&box->ob, index);
  if (scalar && !std::isnan(*scalar)) {
    const Atom a{false, *scalar, nullptr};
    *scalar = NAN;
    adapter::message(box->instance, index, &s_float, 1, &a);
  }
  return w + 3;
}

t_int* poll_inlet_and_clear(t_int* w) {
  poll_inlet(w);
  auto* vector = reinterpret_cast<t_sample*>(w[3]);
  const int n = static_cast<int>(w[4]);
  std::memset(vector, 0, sizeof(t_sample) * static_cast<size_t>(n));
  return w + 5;
}

}  // namespace

std::vector<InletSignal> read_inlets(t_signal** sp, int inlets) {
  std::vector<InletSignal> read;
  for (int k = 0; k < inlets; ++k)
    read.push_back({sp[k]->s_vec, std::max(signal_channels(sp[k]), 1), signal_is_scalar(sp[k])});
  return read;
}

int make_multichannel_outlets(const std::vector<InletSignal>& inlets, t_signal** outlet_signals,
                              int outlets) {
  if (!pd_has_multichannel()) return 1;
  int channels = 1;
  for (const InletSignal& in : inlets)
    if (!in.scalar) channels = std::max(channels, in.channels);
  for (int j = 0; j < outlets; ++j) set_multichannel_out(&outlet_signals[j], channels);
  return channels;
}

t_sample* channel_of(const InletSignal& in, int c, int n) {
  return in.vec + static_cast<size_t>(c % in.channels) * static_cast<size_t>(n);
}

int vector_size(t_signal** sp, int signals) {
  for (int k = 0; k < signals; ++k)
    if (!signal_is_scalar(sp[k])) return sp[k]->s_n;
  return sys_getblksize();
}

void add_polling(Box* box, t_signal** sp, const int16_t* counts, int inlets,
                 const std::vector<bool>& vector_unused) {
  for (int k = 1; k < inlets; ++k) {
    if (counts[k]) continue;
    if (vector_unused[static_cast<size_t>(k)])
      dsp_add(poll_inlet, 2, box, static_cast<t_int>(k));
    else
      dsp_add(poll_inlet_and_clear, 4, box, static_cast<t_int>(k), sp[k]->s_vec,
              static_cast<t_int>(sp[k]->s_n));
  }
}

int16_t signal_connections_into(t_canvas* canvas, const t_object* ob, int index) {
  if (!canvas) return 0;
  t_linetraverser t;
  int16_t n = 0;
  linetraverser_start(&t, canvas);
  while (linetraverser_next(&t)) {
    if (t.tr_ob2 == ob && t.tr_inno == index && obj_issignaloutlet(t.tr_ob, t.tr_outno) &&
        n < INT16_MAX)
      ++n;
  }
  return n;
}

int16_t connections_from(const t_object* ob, int outlet) {
  t_outlet* o = nullptr;
  t_outconnect* c = obj_starttraverseoutlet(ob, &o, outlet);
  int16_t n = 0;
  while (c && n < INT16_MAX) {
    t_object* to = nullptr;
    t_inlet* in = nullptr;
    int which = 0;
    c = obj_nexttraverseoutlet(c, &to, &in, &which);
    ++n;
  }
  return n;
}

float* own_vector(Box* box, int n) {
  if (!box->own_vectors) box->own_vectors = new std::vector<std::vector<float>>;
  box->own_vectors->emplace_back(static_cast<size_t>(n), 0.0f);
  return box->own_vectors->back().data();
}

void free_own_vectors(Box* box) {
  if (box->constants) forget_constant_vectors(box);
  delete box->own_vectors;
  box->own_vectors = nullptr;
}

#if PD_FLOATSIZE == 32
namespace {

// Pd hands an outlet the memory of an inlet whose signal it has just freed, and frees inlets
// in order, so an outlet often gets the memory of an inlet at another position (the objects
// allow only the same position; the binding would copy that inlet every vector). The box's
// outlet signals are all new, unused yet and of one size, so their vectors can be exchanged
// among them before anyone reads them: wherever outlet j has inlet k's memory and the box has
// an outlet k, the two outlets exchange vectors.
bool exchangeable(const t_signal* a, const t_signal* b) {
  return !signal_is_borrowed(a) && !signal_is_borrowed(b) && !signal_borrows(a) &&
         !signal_borrows(b) && a->s_n == b->s_n && signal_allocated(a) == signal_allocated(b) &&
         signal_channels(a) == signal_channels(b);
}

void match_outlets_to_inlets(t_signal** outlet_signals, int outlets,
                             const std::vector<float*>& inlet_vectors) {
  const int inlets = static_cast<int>(inlet_vectors.size());
  for (int j = 0; j < outlets; ++j) {
    // Each exchange puts one outlet at its own inlet's memory for good, so this ends.
    for (int tries = 0; tries < outlets; ++tries) {
      int k = 0;
      while (k < inlets &&
             (k == j || inlet_vectors[static_cast<size_t>(k)] != outlet_signals[j]->s_vec))
        ++k;
      if (k >= inlets || k >= outlets || !exchangeable(outlet_signals[j], outlet_signals[k])) break;
      std::swap(outlet_signals[j]->s_vec, outlet_signals[k]->s_vec);
    }
  }
}

}  // namespace

void dsp_call(Box* box, t_signal** sp) {
  const int inlets = obj_nsiginlets(&box->ob);
  const int outlets = obj_nsigoutlets(&box->ob);
  // Pd may hand an outlet the very signal record of an inlet it has just freed, so the inlets
  // are read before the outlets are made.
  const std::vector<InletSignal> in = read_inlets(sp, inlets);
  const int channels = make_multichannel_outlets(in, sp + inlets, outlets);
  const int n = vector_size(sp, inlets + outlets);
  free_own_vectors(box);
  // Pd 0.54 and later hand an unconnected inlet over as a scalar signal (the class asks for
  // that). Pd 0.53 fills it: its fills are found at the end of the chain, where nothing may
  // have been added before this, and taken out again.
  const bool scalar_inlets = pd_has_scalar_inlets();
  InletFills fills;
  if (!scalar_inlets) fills = find_inlet_fills(box, sp, inlets);
  // In 0.53 an inlet has a connection where Pd did not fill it. Where the fills cannot tell,
  // the patch's lines are walked instead (for every inlet of every box: slow in a large patch).
  const bool from_fills = fills.readable && fills_tell_connections();
  std::vector<float*> vectors;
  std::vector<int16_t> counts;
  for (int k = 0; k < inlets; ++k) {
    vectors.push_back(in[static_cast<size_t>(k)].vec);
    // The signal inlets are the box's first inlets, so signal inlet k is inlet k.
    if (scalar_inlets)
      counts.push_back(!in[static_cast<size_t>(k)].scalar);
    else if (from_fills)
      counts.push_back(!fills.filled[static_cast<size_t>(k)]);
    else
      counts.push_back(signal_connections_into(box->canvas, &box->ob, k));
  }
  const int all_outlets = obj_noutlets(&box->ob);
  for (int m = 0, j = 0; m < all_outlets && j < outlets; ++m) {
    if (!obj_issignaloutlet(&box->ob, m)) continue;
    vectors.push_back(sp[inlets + j]->s_vec);
    counts.push_back(connections_from(&box->ob, m));
    ++j;
  }
  // An inlet without a vector or without its fill reads the shared zeros.
  const bool removed = !scalar_inlets && remove_inlet_fills(fills);
  std::vector<bool> unfilled(static_cast<size_t>(inlets), false);
  for (int k = 0; k < inlets; ++k) {
    const bool zeros = scalar_inlets ? in[static_cast<size_t>(k)].scalar
                                     : removed && fills.filled[static_cast<size_t>(k)];
    if (!zeros) continue;
    vectors[static_cast<size_t>(k)] = zero_vector(n);
    unfilled[static_cast<size_t>(k)] = true;
  }
  // An unconnected inlet that takes numbers as a constant signal reads it from a vector of its
  // own, written when a number comes.
  std::vector<int> constant_inlets;
  for (int k = 0; k < inlets && k < box->constant_count; ++k) {
    if (counts[static_cast<size_t>(k)]) continue;
    vectors[static_cast<size_t>(k)] = own_vector(box, n);
    constant_inlets.push_back(k);
  }
  match_outlets_to_inlets(sp + inlets, outlets,
                          std::vector<float*>(vectors.begin(), vectors.begin() + inlets));
  for (int j = 0; j < outlets; ++j)
    vectors[static_cast<size_t>(inlets + j)] = sp[inlets + j]->s_vec;
  if (!numbers_delivered_at_once()) add_polling(box, sp, counts.data(), inlets, unfilled);
  // The object is told that such an inlet has a signal: its vector carries the constant.
  for (int k : constant_inlets) {
    use_constant_vector(box, k, vectors[static_cast<size_t>(k)], n);
    counts[static_cast<size_t>(k)] = 1;
  }
  // Channel c reads channel c of each input, or c modulo its channel count where it has fewer
  // (a one-channel input goes to every channel), as Pd's own objects do; and writes channel c
  // of each outlet.
  const int made = adapter::set_channels(box->instance, channels);
  for (int c = 0; c < channels; ++c) {
    std::vector<float*> channel_vectors = vectors;
    for (int k = 0; k < inlets; ++k)
      if (vectors[static_cast<size_t>(k)] == in[static_cast<size_t>(k)].vec)
        channel_vectors[static_cast<size_t>(k)] = channel_of(in[static_cast<size_t>(k)], c, n);
    for (int j = 0; j < outlets; ++j)
      channel_vectors[static_cast<size_t>(inlets + j)] =
          sp[inlets + j]->s_vec + static_cast<size_t>(c) * static_cast<size_t>(n);
    if (c < made) {
      adapter::dsp(box->instance, c, inlets, outlets, channel_vectors.data(), counts.data(), n,
                   sp[0]->s_sr);
    } else {
      for (int j = 0; j < outlets; ++j)
        dsp_add_zero(channel_vectors[static_cast<size_t>(inlets + j)], n);
    }
  }
}

#endif

void chain_add(Routine routine, int count, intptr_t* arguments) {
  dsp_addv(reinterpret_cast<t_perfroutine>(routine), count, reinterpret_cast<t_int*>(arguments));
}

#if PD_FLOATSIZE == 32
void chain_add_copy(float* from, float* to, int n) { dsp_add_copy(from, to, n); }
#else
namespace {
t_int* copy_floats(t_int* w) {
  std::memcpy(reinterpret_cast<float*>(w[2]), reinterpret_cast<const float*>(w[1]),
              sizeof(float) * static_cast<size_t>(w[3]));
  return w + 4;
}
}  // namespace

// In a double-precision Pd the object's vectors are the binding's float32 ones.
void chain_add_copy(float* from, float* to, int n) {
  dsp_add(copy_floats, 3, from, to, static_cast<t_int>(n));
}
#endif

float global_sample_rate() { return static_cast<float>(sys_getsr()); }

}  // namespace dppd::pd
