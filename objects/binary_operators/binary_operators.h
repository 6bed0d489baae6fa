// What dp.plus~, dp.minus~, dp.times~, dp.div~ and dp.pow~ share: the record and the perform
// variants, written once as templates over the operation.
//
// An operation is a type with `static double apply(double a, double b)` giving the result before
// the split (dp.times~ and dp.div~ flush it there), and, where it has one, the same on eight
// lanes for the x86-64-v4 clone (lanes.h). Each object instantiates the templates in its own
// core, inside the always-inline bodies DP_PERFORM_CLONES_BY_LEVEL turns into routines, so every
// instruction-set clone gets its own copy of the loop: the v4 clone the lanes loop, the others
// the compiler's vectorisation of the loop below.
//
// Argument lists, as the dsp method adds them:
//   signal variant: record, A plain, A hi-res, B plain, B hi-res, out plain, out hi-res, n
//   scalar variants: record, X plain, X hi-res, out plain, out hi-res, n
// The _plain variants take the same lists for operands whose hi-res inlets have no connection:
// they read no hi-res vector and join each plain half with a hi-res half of 0, which is what an
// unconnected inlet's vector holds, so their bits are those of the variants that read it.
#pragma once

#include <cstdint>

#include "hires.h"
#include "host.h"
#include "lanes.h"
#include "shared_field.h"
#include "skeleton.h"

namespace dp::binary_operators {

struct Record {
  t_pxobject header;
  // Stands in for the operand pair whose plain inlet has no signal connection. The number
  // handlers write it and the perform routines read it, both through store_shared and
  // load_shared.
  double scalar;
};

inline constexpr int signal_argument_count = 8;
inline constexpr int scalar_argument_count = 6;

// An operation that calls the maths library once per sample (dp.pow~) says so with
// `static constexpr bool calls_library = true`. The call keeps its loop from vectorising, so its
// joins and splits run in passes of their own, which do, over blocks of this many doubles.
template <typename Operation>
concept CallsLibrary = Operation::calls_library;
inline constexpr int32_t library_block = 64;

// The blocked loop: for each block, every input joined, then the operation on each sample,
// then every result split. A block's inputs are all read before its outputs are written.
// Without TwoPairs, b_plain and b_hires are unused and the scalar takes B's place (A's with
// ScalarLeft).
template <bool Plain>
[[gnu::always_inline]] inline double join_at(const float* plain, const float* hires, int32_t i) {
  return join(plain[i], Plain ? 0.0f : hires[i]);
}

template <typename Operation, bool TwoPairs, bool ScalarLeft, bool Plain>
[[gnu::always_inline]] inline void blocked(const float* a_plain, const float* a_hires,
                                           const float* b_plain, const float* b_hires,
                                           double scalar, float* out_plain, float* out_hires,
                                           int32_t n) {
  double a[library_block], b[library_block];
  for (int32_t start = 0; start < n; start += library_block) {
    const int32_t count = n - start < library_block ? n - start : library_block;
    for (int32_t i = 0; i < count; ++i) a[i] = join_at<Plain>(a_plain, a_hires, start + i);
    if constexpr (TwoPairs) {
      for (int32_t i = 0; i < count; ++i) b[i] = join_at<Plain>(b_plain, b_hires, start + i);
      for (int32_t i = 0; i < count; ++i) a[i] = Operation::apply(a[i], b[i]);
    } else if constexpr (ScalarLeft) {
      for (int32_t i = 0; i < count; ++i) a[i] = Operation::apply(scalar, a[i]);
    } else {
      for (int32_t i = 0; i < count; ++i) a[i] = Operation::apply(a[i], scalar);
    }
    for (int32_t i = 0; i < count; ++i) split(a[i], out_plain + start, out_hires + start, i);
  }
}

// A op B. Sample i's four inputs (in the v4 clone, a step of eight samples' inputs) are read
// before its outputs are written, so an outlet may share its vector with an inlet.
template <typename Operation, int Level, bool Plain = false>
[[gnu::always_inline]] inline t_int* perform_signal(t_int* w) {
  const Record* x = perform_record<Record>(w, 1);
  const float* a_plain = perform_vector(w, 2);
  const float* a_hires = perform_vector(w, 3);
  const float* b_plain = perform_vector(w, 4);
  const float* b_hires = perform_vector(w, 5);
  float* out_plain = perform_vector(w, 6);
  float* out_hires = perform_vector(w, 7);
  const int32_t n = perform_count(w, 8);
  if (x->header.z_disabled) return w + signal_argument_count + 1;

  if constexpr (CallsLibrary<Operation>) {
    blocked<Operation, true, false, Plain>(a_plain, a_hires, b_plain, b_hires, 0.0, out_plain,
                                           out_hires, n);
    return w + signal_argument_count + 1;
  }
#if DP_HAVE_LANES
  if constexpr (Level == 4 && lanes::HasLanes<Operation>) {
    lanes::two_pairs<Operation, Plain>(a_plain, a_hires, b_plain, b_hires, out_plain, out_hires, n);
    return w + signal_argument_count + 1;
  }
#endif
  for (int32_t i = 0; i < n; ++i) {
    const double a = join_at<Plain>(a_plain, a_hires, i);
    const double b = join_at<Plain>(b_plain, b_hires, i);
    split(Operation::apply(a, b), out_plain, out_hires, i);
  }
  return w + signal_argument_count + 1;
}

// X op scalar, or with ScalarLeft scalar op X: the scalar then takes the left operand's place
// (inlet 0 has no connection) and the pair the routine is fed is the right operand.
template <typename Operation, int Level, bool ScalarLeft = false, bool Plain = false>
[[gnu::always_inline]] inline t_int* perform_scalar(t_int* w) {
  const Record* x = perform_record<Record>(w, 1);
  const float* in_plain = perform_vector(w, 2);
  const float* in_hires = perform_vector(w, 3);
  float* out_plain = perform_vector(w, 4);
  float* out_hires = perform_vector(w, 5);
  const int32_t n = perform_count(w, 6);
  if (x->header.z_disabled) return w + scalar_argument_count + 1;

  // Read once: a number that arrives during this vector (perhaps on another thread) counts from
  // the next one.
  const double s = load_shared(x->scalar);
  if constexpr (CallsLibrary<Operation>) {
    blocked<Operation, false, ScalarLeft, Plain>(in_plain, in_hires, nullptr, nullptr, s, out_plain,
                                                 out_hires, n);
    return w + scalar_argument_count + 1;
  }
#if DP_HAVE_LANES
  if constexpr (Level == 4 && lanes::HasLanes<Operation>) {
    lanes::pair_and_scalar<Operation, ScalarLeft, Plain>(in_plain, in_hires, s, out_plain,
                                                         out_hires, n);
    return w + scalar_argument_count + 1;
  }
#endif
  for (int32_t i = 0; i < n; ++i) {
    const double v = join_at<Plain>(in_plain, in_hires, i);
    split(ScalarLeft ? Operation::apply(s, v) : Operation::apply(v, s), out_plain, out_hires, i);
  }
  return w + scalar_argument_count + 1;
}

template <typename Operation, int Level>
[[gnu::always_inline]] inline t_int* perform_scalar_left(t_int* w) {
  return perform_scalar<Operation, Level, true>(w);
}

template <typename Operation, int Level>
[[gnu::always_inline]] inline t_int* perform_signal_plain(t_int* w) {
  return perform_signal<Operation, Level, true>(w);
}

template <typename Operation, int Level>
[[gnu::always_inline]] inline t_int* perform_scalar_plain(t_int* w) {
  return perform_scalar<Operation, Level, false, true>(w);
}

template <typename Operation, int Level>
[[gnu::always_inline]] inline t_int* perform_scalar_left_plain(t_int* w) {
  return perform_scalar<Operation, Level, true, true>(w);
}

}  // namespace dp::binary_operators

// One perform routine of an operator and its clones, made in the operator's own core file from
// the template of the same name above, with the Operation of the namespace it stands in: every
// clone level gets its own copy of the loop.
#define DP_BINARY_OPERATOR_ROUTINE(name)                      \
  namespace {                                                 \
  template <int Level>                                        \
  DP_PERFORM_BODY t_int* name##_body(t_int* w) {              \
    return ::dp::binary_operators::name<Operation, Level>(w); \
  }                                                           \
  }                                                           \
  DP_PERFORM_CLONES_BY_LEVEL(name, name##_body)
