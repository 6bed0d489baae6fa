// The dsp call in a double-precision Pd ("Pd64", built with PD_FLOATSIZE 64): Pd's signals are
// doubles, the objects' perform routines take float32 vectors. Each box gets float32 vectors
// of its own for every signal inlet and outlet; a routine before the object's converts Pd's
// inlet signals into them, one after it converts the object's outlets into Pd's, as
// bindings/core/wide_signals.h says (a plain outlet carries its pair joined; a plain inlet
// without its hi-res companion splits the whole value; a pair connected pair to pair comes
// through bit for bit).
#include <m_pd.h>

#if PD_FLOATSIZE == 64

#include <utility>
#include <vector>

#include "box.h"
#include "running_pd.h"
#include "wide_signals.h"

extern "C" {
#include <m_imp.h>
}

namespace dppd::pd {
namespace {

using dp::wide::Role;

// What one dsp call set up for one box; kept until the box's next dsp call or its end, since
// the chain points into it.
struct WidePlan {
  struct Inlet {
    Role role;
    bool constant;               // a pair with a constant at either inlet: their sum, split
    const t_sample* from;        // Pd's vector; null: nothing at the inlet
    const t_sample* hires_from;  // a plain inlet's companion (null: nothing there)
    float* to;
    float* hires_to;
  };
  struct Outlet {
    Role role;
    const float* from;
    const float* hires_from;
    t_sample* to;
    t_sample* hires_to;
  };
  int n = 0;
  std::vector<std::vector<float>> vectors;
  std::vector<std::vector<t_sample>> constants;  // Pd-sized vectors of inlets' constants
  std::vector<Inlet> inlets;
  std::vector<Outlet> outlets;

  float* new_vector() {
    vectors.emplace_back(static_cast<size_t>(n), 0.0f);
    return vectors.back().data();
  }
};

t_int* narrow_inlets(t_int* w) {
  const auto* plan = reinterpret_cast<const WidePlan*>(w[1]);
  for (const WidePlan::Inlet& in : plan->inlets) {
    if (in.role == Role::plain && in.constant)
      dp::wide::narrow_pair_sum(in.from, in.hires_from, in.to, in.hires_to, plan->n);
    else if (in.role == Role::plain)
      dp::wide::narrow_pair(in.from, in.hires_from, in.to, in.hires_to, plan->n);
    else
      dp::wide::narrow_single(in.from, in.to, plan->n);
  }
  return w + 2;
}

t_int* widen_outlets(t_int* w) {
  const auto* plan = reinterpret_cast<const WidePlan*>(w[1]);
  for (const WidePlan::Outlet& out : plan->outlets) {
    if (out.role == Role::plain)
      dp::wide::widen_pair(out.from, out.hires_from, out.to, out.hires_to, plan->n);
    else
      dp::wide::widen_single(out.from, out.to, plan->n);
  }
  return w + 2;
}

}  // namespace

void free_wide_plan(Box* box) {
  if (box->constants) forget_constant_vectors(box);
  delete static_cast<WidePlan*>(box->wide_plan);
  box->wide_plan = nullptr;
}

void dsp_call(Box* box, t_signal** sp) {
  const int inlets = obj_nsiginlets(&box->ob);
  const int outlets = obj_nsigoutlets(&box->ob);
  // Pd may hand an outlet the very signal record of an inlet it has just freed, so the inlets
  // are read before the outlets are made.
  const std::vector<InletSignal> in = read_inlets(sp, inlets);
  const int channels = make_multichannel_outlets(in, sp + inlets, outlets);
  const int n = vector_size(sp, inlets + outlets);
  // A double-precision Pd from 0.54 on hands an unconnected inlet over as a scalar signal.
  // (Older ones fill it with the inlet's scalar, which is never written: zeros, the lines
  // tell which inlets are connected.)
  const bool scalar_inlets = pd_has_scalar_inlets();
  std::vector<int16_t> counts;
  // Pd's vectors of unconnected inlets are never read.
  std::vector<bool> unused(static_cast<size_t>(inlets), false);
  for (int k = 0; k < inlets; ++k) {
    counts.push_back(scalar_inlets ? !in[static_cast<size_t>(k)].scalar
                                   : signal_connections_into(box->canvas, &box->ob, k));
    unused[static_cast<size_t>(k)] = counts.back() == 0;
  }
  const int all_outlets = obj_noutlets(&box->ob);
  for (int m = 0, j = 0; m < all_outlets && j < outlets; ++m) {
    if (!obj_issignaloutlet(&box->ob, m)) continue;
    counts.push_back(connections_from(&box->ob, m));
    ++j;
  }
  std::vector<uint8_t> roles(static_cast<size_t>(inlets + outlets));
  adapter::signal_roles(box->instance, inlets, outlets, roles.data());
  auto role = [&](int k) { return static_cast<Role>(roles[static_cast<size_t>(k)]); };

  free_wide_plan(box);
  auto* plan = new WidePlan;
  box->wide_plan = plan;
  plan->n = n;
  // What each inlet has: a signal, or (unconnected, for an object that takes numbers as
  // constant signals) its constant, written into a vector of Pd's size when a number comes, so
  // that a plain inlet splits it whole.
  std::vector<const t_sample*> sources(static_cast<size_t>(inlets), nullptr);
  std::vector<std::pair<int, t_sample*>> constant_inlets;
  for (int k = 0; k < inlets; ++k) {
    if (counts[static_cast<size_t>(k)]) {
      sources[static_cast<size_t>(k)] = in[static_cast<size_t>(k)].vec;
    } else if (k < box->constant_count) {
      plan->constants.emplace_back(static_cast<size_t>(n), 0.0);
      sources[static_cast<size_t>(k)] = plan->constants.back().data();
      constant_inlets.emplace_back(k, plan->constants.back().data());
    }
  }
  auto is_constant = [&](int k) {
    return !counts[static_cast<size_t>(k)] && k < box->constant_count;
  };
  auto has_signal = [&](int k) {
    return k < inlets ? sources[static_cast<size_t>(k)] != nullptr
                      : counts[static_cast<size_t>(k)] != 0;
  };
  // Channel c reads channel c of each input (c modulo its channel count where it has fewer)
  // and writes channel c of each outlet.
  auto source = [&](int k, int c) -> const t_sample* {
    if (!counts[static_cast<size_t>(k)]) return sources[static_cast<size_t>(k)];
    return channel_of(in[static_cast<size_t>(k)], c, n);
  };
  std::vector<std::vector<float*>> channel_vectors(static_cast<size_t>(channels));
  for (int c = 0; c < channels; ++c) {
    std::vector<float*>& vectors = channel_vectors[static_cast<size_t>(c)];
    vectors.assign(static_cast<size_t>(inlets + outlets), zero_vector(n));
    for (int k = 0; k < inlets; ++k) {
      const bool pair = role(k) == Role::plain && k + 1 < inlets && role(k + 1) == Role::hires;
      if (pair) {
        // The hi-res vector is written when the inlet has a signal, or when the plain one has
        // and the whole value is split.
        if (has_signal(k)) vectors[static_cast<size_t>(k)] = plan->new_vector();
        if (has_signal(k) || has_signal(k + 1))
          vectors[static_cast<size_t>(k + 1)] = plan->new_vector();
        plan->inlets.push_back({Role::plain, is_constant(k) || is_constant(k + 1), source(k, c),
                                source(k + 1, c), vectors[static_cast<size_t>(k)],
                                vectors[static_cast<size_t>(k + 1)]});
        ++k;
      } else if (has_signal(k)) {
        vectors[static_cast<size_t>(k)] = plan->new_vector();
        plan->inlets.push_back(
            {Role::single, false, source(k, c), nullptr, vectors[static_cast<size_t>(k)], nullptr});
      }
    }
    for (int j = 0; j < outlets; ++j) vectors[static_cast<size_t>(inlets + j)] = plan->new_vector();
    for (int j = 0; j < outlets; ++j) {
      const int at = inlets + j;
      const bool pair = role(at) == Role::plain && j + 1 < outlets && role(at + 1) == Role::hires;
      const bool connected = has_signal(at) || (pair && has_signal(at + 1));
      auto out = [&](int m) {
        return sp[m]->s_vec + static_cast<size_t>(c) * static_cast<size_t>(n);
      };
      if (connected) {
        plan->outlets.push_back({pair ? Role::plain : Role::single,
                                 vectors[static_cast<size_t>(at)],
                                 pair ? vectors[static_cast<size_t>(at + 1)] : nullptr, out(at),
                                 pair ? out(at + 1) : nullptr});
      }
      if (pair) ++j;
    }
  }

  if (!numbers_delivered_at_once()) add_polling(box, sp, counts.data(), inlets, unused);
  for (auto [k, vector] : constant_inlets) use_constant_vector(box, k, vector, n);
  // The object is told that an inlet has a signal wherever its vector carries one: a constant,
  // or the remainder of a plain inlet's value split into the pair.
  for (int k = 0; k < inlets; ++k) {
    const bool split_into = role(k) == Role::hires && k > 0 && has_signal(k - 1);
    if (has_signal(k) || split_into) counts[static_cast<size_t>(k)] = 1;
  }
  if (!plan->inlets.empty()) dsp_add(narrow_inlets, 1, plan);
  // A channel whose record could not be made leaves its float32 outlets at zero.
  const int made = adapter::set_channels(box->instance, channels);
  for (int c = 0; c < made; ++c) {
    adapter::dsp(box->instance, c, inlets, outlets, channel_vectors[static_cast<size_t>(c)].data(),
                 counts.data(), n, static_cast<float>(sp[0]->s_sr));
  }
  if (!plan->outlets.empty()) dsp_add(widen_outlets, 1, plan);
}

}  // namespace dppd::pd

#endif
