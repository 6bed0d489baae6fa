// Perform routines compiled once per x86-64 instruction-set level, with the best one for the
// processor chosen when the plug-in loads. The plug-ins stay portable (nothing is built for the
// machine that builds them), every clone computes the same bits (no contraction, the same order
// of operations), and each clone has a name of its own, so tests can call them side by side.
//
// In a core file, the loop is written once as an always-inline body, and the macro makes the
// routine the dsp method adds plus its clones:
//
//   namespace { DP_PERFORM_BODY t_int* signal_body(t_int* w) { ... } }
//   DP_PERFORM_CLONES(perform_signal, signal_body)
//
// and the object's header declares them with DP_DECLARE_PERFORM_CLONES(perform_signal). The
// dsp method adds the clone for this processor, chosen there once for the chain it builds:
//
//   dsp_add(DP_CHOSEN_CLONE(dp::signal::perform_signal), ...);
//
// The routine without a suffix tests the level on every call; tests and benchmarks call it.
#pragma once

#include "host.h"

namespace dp {

// 4: x86-64-v4 (AVX-512 F, BW, CD, DQ, VL); 3: x86-64-v3 (AVX2, FMA, BMI); 0: the baseline.
inline int detect_isa_level() {
#if defined(__x86_64__) && !defined(DP_NO_CLONES)
  __builtin_cpu_init();
  if (__builtin_cpu_supports("x86-64-v4")) return 4;
  if (__builtin_cpu_supports("x86-64-v3")) return 3;
#endif
  return 0;
}

// Read once when the plug-in (or program) loads, so that a perform routine only tests an int.
inline const int isa_level = detect_isa_level();

// Whether the object whose record (a t_pxobject) is argument k of a perform routine's list is
// disabled by the host.
inline bool disabled_at(const t_int* w, int k) {
  return reinterpret_cast<const t_pxobject*>(w[k])->z_disabled != 0;
}

// The clone of a routine for this processor.
inline t_perfroutine chosen_clone(t_perfroutine v4, t_perfroutine v3, t_perfroutine baseline) {
  if (isa_level >= 4) return v4;
  if (isa_level >= 3) return v3;
  return baseline;
}

}  // namespace dp

#define DP_CHOSEN_CLONE(name) ::dp::chosen_clone(name##_v4, name##_v3, name##_baseline)

#define DP_PERFORM_BODY [[gnu::always_inline]] inline

#if defined(__x86_64__) && !defined(DP_NO_CLONES)
#if defined(__clang__)
#define DP_TARGET_V4 __attribute__((target("arch=x86-64-v4"), min_vector_width(512)))
#else
#define DP_TARGET_V4 __attribute__((target("arch=x86-64-v4,prefer-vector-width=512")))
#endif
#define DP_TARGET_V3 __attribute__((target("arch=x86-64-v3")))
#else
#define DP_TARGET_V4
#define DP_TARGET_V3
#endif

#define DP_DECLARE_PERFORM_CLONES(name) \
  t_int* name(t_int* w);                \
  t_int* name##_v4(t_int* w);           \
  t_int* name##_v3(t_int* w);           \
  t_int* name##_baseline(t_int* w)

#define DP_PERFORM_CLONES(name, body)                         \
  DP_TARGET_V4 t_int* name##_v4(t_int* w) { return body(w); } \
  DP_TARGET_V3 t_int* name##_v3(t_int* w) { return body(w); } \
  t_int* name##_baseline(t_int* w) { return body(w); }        \
  [[maybe_unused]] t_int* name(t_int* w) {                    \
    if (::dp::isa_level >= 4) return name##_v4(w);            \
    if (::dp::isa_level >= 3) return name##_v3(w);            \
    return name##_baseline(w);                                \
  }

// The same for a body that is a template over the level (4, 3 or 0), for a loop that takes one
// level's own instructions (under `if constexpr (Level == 4)`, calling functions marked
// DP_TARGET_V4) and leaves the others to the compiler:
//
//   namespace { template <int Level> DP_PERFORM_BODY t_int* signal_body(t_int* w) { ... } }
//   DP_PERFORM_CLONES_BY_LEVEL(perform_signal, signal_body)
#define DP_PERFORM_CLONES_BY_LEVEL(name, body)                   \
  DP_TARGET_V4 t_int* name##_v4(t_int* w) { return body<4>(w); } \
  DP_TARGET_V3 t_int* name##_v3(t_int* w) { return body<3>(w); } \
  t_int* name##_baseline(t_int* w) { return body<0>(w); }        \
  [[maybe_unused]] t_int* name(t_int* w) {                       \
    if (::dp::isa_level >= 4) return name##_v4(w);               \
    if (::dp::isa_level >= 3) return name##_v3(w);               \
    return name##_baseline(w);                                   \
  }

// DP_PERFORM_CLONES for a routine that does nothing while the host has its object disabled:
// its record is argument record_at, and it then returns w + words. The test is a routine of its
// own that jumps to the body, so the body has no early return of its own. Compiled with one,
// GCC kept the record's pointer in a vector register around the loop in dp.biquad~, which cost
// about 2 ns a call at 8 samples; the body apart runs as fast as a loop without the test.
#define DP_PERFORM_CLONES_UNLESS_DISABLED(name, body, record_at, words)                        \
  [[gnu::noinline]] static DP_TARGET_V4 t_int* name##_running_v4(t_int* w) { return body(w); } \
  [[gnu::noinline]] static DP_TARGET_V3 t_int* name##_running_v3(t_int* w) { return body(w); } \
  [[gnu::noinline]] static t_int* name##_running_baseline(t_int* w) { return body(w); }        \
  DP_TARGET_V4 t_int* name##_v4(t_int* w) {                                                    \
    if (::dp::disabled_at(w, record_at)) return w + (words);                                   \
    return name##_running_v4(w);                                                               \
  }                                                                                            \
  DP_TARGET_V3 t_int* name##_v3(t_int* w) {                                                    \
    if (::dp::disabled_at(w, record_at)) return w + (words);                                   \
    return name##_running_v3(w);                                                               \
  }                                                                                            \
  t_int* name##_baseline(t_int* w) {                                                           \
    if (::dp::disabled_at(w, record_at)) return w + (words);                                   \
    return name##_running_baseline(w);                                                         \
  }                                                                                            \
  [[maybe_unused]] t_int* name(t_int* w) {                                                     \
    if (::dp::isa_level >= 4) return name##_v4(w);                                             \
    if (::dp::isa_level >= 3) return name##_v3(w);                                             \
    return name##_baseline(w);                                                                 \
  }
