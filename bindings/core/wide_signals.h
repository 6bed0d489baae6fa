// Hi-res pairs on a host whose signals are 64-bit (double) vectors, such as a double-precision
// Pd or the other host's 64-bit perform routine: what the binding hands the objects' float32
// perform routines, and what it gives the host back. Plain functions on plain vectors; no host
// types.
//
// Every signal inlet and outlet of an object has a role (roles_from_texts): the plain half of a
// pair, the hi-res half right beside it, or a single float32 signal. Per vector:
//
// Outlets (widen_pair, widen_single), after the object's routine ran:
// - a plain outlet carries the pair joined (`joined`: hi-res + plain in double), so that any
//   object of the host fed by it gets the whole value, about 48 bits;
// - its hi-res outlet carries the hi-res half as it is (widened, exact);
// - a single outlet carries its float32 value, widened (exact).
//   Whether an outlet is connected changes nothing.
//
// Inlets (narrow_pair, narrow_single), before the object's routine runs. A null input vector
// stands for an inlet with nothing at it (no connection, no constant): the object then reads
// zeros there, from a vector the caller supplies and these functions never write.
// - plain inlet with something, its hi-res inlet with nothing: the whole double value is split
//   into the pair (dp::split): the plain vector gets it rounded to float32, the hi-res vector the
//   remainder. So a host signal keeps about 48 bits into the object;
// - plain and hi-res inlets both with something: the hi-res vector gets the hi-res input rounded
//   to float32, and the plain vector gets the plain half recovered from the joined value
//   (`recovered_plain`). When both come from one object's pair of outlets (a pair connected pair
//   to pair), the two float32 vectors hold exactly the bits that object wrote, so a chain of the
//   objects computes the same bits as on a host with float32 signals;
// - plain inlet with nothing: nothing is written to either vector of the pair (the object reads
//   zeros for the plain half), except that a hi-res inlet with something still gets its input
//   rounded to float32, as a float32 host would deliver it;
// - single inlet: its input rounded to float32, when it has one.
// - a pair where either inlet has a number standing for a signal (a host's constant for an
//   unconnected inlet) rather than an object's outlet (narrow_pair_sum): the two inputs are
//   added in double (a null one counts 0) and the sum split into the pair.
//
// What is not exact: a pair whose hi-res half does not come from the same object's outlet as its
// plain half (a host signal into a hi-res inlet), and several connections summed into one inlet
// by the host (the sums are formed in double, not in float32).
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "hires.h"

namespace dp::wide {

enum class Role : uint8_t { single, plain, hires };

// The roles of an object's signal inlets (or outlets) from their help texts: an inlet whose text
// says "Hi-Res" is the hi-res half of the pair whose plain half is the inlet on its left; every
// other one is single. A null text counts as single; a "Hi-Res" text at position 0 or right of
// another hi-res inlet has no plain half beside it and is single too.
inline void roles_from_texts(const char* const* texts, int count, Role* roles) {
  for (int k = 0; k < count; ++k) roles[k] = Role::single;
  auto says_hires = [&](int k) { return texts[k] && std::strstr(texts[k], "Hi-Res"); };
  for (int k = 1; k < count; ++k) {
    if (says_hires(k) && !says_hires(k - 1) && roles[k - 1] == Role::single) {
      roles[k - 1] = Role::plain;
      roles[k] = Role::hires;
    }
  }
}

// The value a plain outlet carries: hi-res + plain in double, except that the plain half itself
// is carried where the hi-res half is zero (which keeps the sign of a negative zero; the sum
// would make it +0) or the plain half is infinite or NaN (an infinite value splits into an
// infinite plain half and a NaN remainder, whose sum would be NaN).
inline double joined(float plain, float hires) {
  if (hires == 0.0f || !std::isfinite(plain)) return plain;
  return static_cast<double>(hires) + plain;
}

// The plain half of a pair whose joined value and hi-res half arrive: exactly the plain half
// written, for every pair `joined` carries whose hi-res half is zero, or whose plain half is
// infinite or NaN, or whose hi-res half is a remainder of dp::split (at most half a float32 unit
// of the plain half in magnitude).
//
// Why it is exact. Where the hi-res half h is zero or the value v is not finite, v is the plain
// half p itself and rounding it to float32 gives p back. Otherwise v is p + h rounded to double.
// If that sum is exact, v - h is exactly p, a double, so the subtraction is exact and so is the
// rounding. If it is not exact, the exponents of p and h are more than 28 apart (two float32
// significands fit in one double's otherwise), so |h| < 2^-28 |p| and p is a normal float (the
// remainder of a subnormal plain half is zero). Then v is within 2^-52 |p| of p + h, v - h
// within 2^-52 |p| of p before its rounding and within 2^-51 |p| after it, while the float32
// neighbours of p are at least 2^-25 |p| away: rounding to float32 gives p.
inline float recovered_plain(double value, double hires) {
  if (hires == 0.0 || !std::isfinite(value)) return static_cast<float>(value);
  return static_cast<float>(value - hires);
}

// An outlet pair of the object into the host's two 64-bit outlet vectors.
inline void widen_pair(const float* plain, const float* hires, double* plain_out, double* hires_out,
                       int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    const float p = plain[i];
    const float h = hires[i];
    plain_out[i] = joined(p, h);
    hires_out[i] = h;
  }
}

inline void widen_single(const float* from, double* to, int32_t n) {
  for (int32_t i = 0; i < n; ++i) to[i] = from[i];
}

// The host's vectors at a pair of inlets (null where an inlet has nothing) into the object's two
// float32 vectors, as the comment at the top says.
inline void narrow_pair(const double* plain_in, const double* hires_in, float* plain, float* hires,
                        int32_t n) {
  if (!plain_in) {
    if (hires_in)
      for (int32_t i = 0; i < n; ++i) hires[i] = static_cast<float>(hires_in[i]);
    return;
  }
  if (!hires_in) {
    for (int32_t i = 0; i < n; ++i) split(plain_in[i], plain, hires, i);
    return;
  }
  for (int32_t i = 0; i < n; ++i) {
    const double h = hires_in[i];
    plain[i] = recovered_plain(plain_in[i], h);
    hires[i] = static_cast<float>(h);
  }
}

inline void narrow_pair_sum(const double* plain_in, const double* hires_in, float* plain,
                            float* hires, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    const double value = (plain_in ? plain_in[i] : 0.0) + (hires_in ? hires_in[i] : 0.0);
    split(value, plain, hires, i);
  }
}

inline void narrow_single(const double* from, float* to, int32_t n) {
  if (!from) return;
  for (int32_t i = 0; i < n; ++i) to[i] = static_cast<float>(from[i]);
}

}  // namespace dp::wide
