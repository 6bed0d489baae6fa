// What the ideal-loop externals share: the pair helpers (as framework/hires.h has them, written
// again here because these files include Pd's m_pd.h, not the host header), and the choice of
// the loop's x86-64-v4 form when the processor has it, made when the chain is built, as the dp
// objects choose their clones.
#pragma once

#include <cstdint>
#include <cstring>

extern "C" {
#include <m_pd.h>
}

#if defined(__x86_64__)
#define IDEAL_TARGET_V4 __attribute__((target("arch=x86-64-v4")))
inline bool ideal_has_v4() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("x86-64-v4");
}
#else
#define IDEAL_TARGET_V4
inline bool ideal_has_v4() { return false; }
#endif

inline double ideal_join(float plain, float hires) { return static_cast<double>(hires) + plain; }

inline void ideal_split(double value, t_sample* plain, t_sample* hires, int i) {
  const float rounded = static_cast<float>(value);
  plain[i] = rounded;
  hires[i] = static_cast<float>(value - static_cast<double>(rounded));
}

inline uint64_t ideal_bits(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}
