// A double carried on two float32 signals: the plain half (the value rounded to float32) on the
// left, the hi-res half (the remainder, rounded to float32) on its right.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

namespace dp {

// The value of a pair: hi-res + plain, added in double. Exact unless the halves' binary
// exponents differ by more than 28.
inline double join(float plain, float hires) { return static_cast<double>(hires) + plain; }

// Stores value as a pair at index i of the two outlet vectors. The remainder is exact in double
// before it is rounded, so split then join keeps about 48 bits.
inline void split(double value, float* plain, float* hires, int32_t i) {
  const float rounded = static_cast<float>(value);
  plain[i] = rounded;
  hires[i] = static_cast<float>(value - static_cast<double>(rounded));
}

// split on eight values at once (scaled first, each multiplied by `scale`, in the overload that
// takes one): the same operations in vector lanes, so the same bits. For the values a serial
// loop has just made in registers: stored one at a time and read back as a vector, they would
// wait for their stores to land.
using EightDoubles = double __attribute__((vector_size(64)));
[[gnu::always_inline]] inline void split_eight(EightDoubles values, float* plain, float* hires) {
  using Floats = float __attribute__((vector_size(32)));
  const Floats rounded = __builtin_convertvector(values, Floats);
  const Floats remainder =
      __builtin_convertvector(values - __builtin_convertvector(rounded, EightDoubles), Floats);
  std::memcpy(plain, &rounded, sizeof rounded);
  std::memcpy(hires, &remainder, sizeof remainder);
}

[[gnu::always_inline]] inline void split_eight(const double (&v)[8], float* plain, float* hires) {
  split_eight(EightDoubles{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]}, plain, hires);
}

[[gnu::always_inline]] inline void split_eight(const double (&v)[8], double scale, float* plain,
                                               float* hires) {
  split_eight(EightDoubles{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]} * scale, plain, hires);
}

inline uint64_t bits_of(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}

// 0 for a nonzero magnitude below 2^-1021, for 2^1023 or more, for infinities and NaNs; every
// other value (a zero of either sign included) passes. The test reads only the top ten bits of
// the exponent, on the whole 64-bit word (no narrowing, which costs a shuffle in a vector), so
// it is a mask and two compares and vectorises.
inline double flush_denormal(double v) {
  constexpr uint64_t top_exponent_bits = 0x7FE0000000000000u;
  const uint64_t e = bits_of(v) & top_exponent_bits;
  const bool tiny = (e == 0) & (v != 0.0);
  const bool huge = e == top_exponent_bits;
  return (tiny | huge) ? 0.0 : v;
}

// Truncation toward zero that is defined for every double: values at or above 2^31 give
// INT32_MAX, values at or below -2^31 - 1 give INT32_MIN, NaN gives 0. In range it is the plain
// conversion.
inline int32_t truncate_int32(double v) {
  if (v >= 2147483648.0) return INT32_MAX;
  if (v > -2147483649.0) return static_cast<int32_t>(v);
  return v != v ? 0 : INT32_MIN;
}

// The whole part of r, r truncated toward zero, for every double: found in double arithmetic
// so that loops using it vectorise. Adding and taking away 2^52 rounds the magnitude to the
// nearest whole number, which is one too high where it rounded up; from 2^52 up every double is
// whole. Wherever the 32-bit truncation is defined this equals it, zero included (+0 for
// -1 < r <= 0). An infinity stays infinite and a NaN stays NaN.
inline double whole_part(double r) {
  constexpr double two_52 = 4503599627370496.0;
  const double magnitude = r < 0.0 ? -r : r;
  const double nearest = (magnitude + two_52) - two_52;
  const double below = nearest > magnitude ? nearest - 1.0 : nearest;
  const double whole = magnitude < two_52 ? below : magnitude;
  return r < 0.0 ? 0.0 - whole : whole;
}

// whole_part in a clone for an instruction-set level (see clones.h): from x86-64-v3 up the
// processor truncates in one instruction, and adding 0.0 turns the -0 that truncation gives for
// -0 and for (-1, 0) into the +0 whole_part gives. The same double for every input, NaN and
// infinities included; the baseline (SSE2, whose truncation is a library call) keeps the
// arithmetic form.
template <int Level>
[[gnu::always_inline]] inline double whole_part_at(double r) {
  if constexpr (Level >= 3) {
    return std::trunc(r) + 0.0;
  } else {
    return whole_part(r);
  }
}

}  // namespace dp
