// The binary operators' loops in the x86-64-v4 clone, eight samples a step in 512-bit vectors of
// doubles: each half of a pair is loaded once, as eight float32, and widened in one conversion
// (the compiler's own loop loads sixteen and takes them apart in two), and each half of the
// result is stored as eight float32. The last n % 8 samples go through the same step with
// masked loads and stores, which touch nothing past the end of a vector. Every operation is
// the scalar one lane by lane in the same order, so the bits are those of the other clones.
//
// An operation has lanes when it also has `static __m512d apply(__m512d a, __m512d b)`, marked
// DP_LANES. Step i reads its samples before it writes them, so an outlet may share its vector
// with an inlet, as in the scalar loop.
#pragma once

#include "clones.h"

#if defined(__x86_64__) && !defined(DP_NO_CLONES)
#define DP_HAVE_LANES 1

// GCC 12 reports its own conversion intrinsics as reading an uninitialised value (they start
// from an undefined register they then overwrite); the report is about the header, not ours.
#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>
#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#include <cstdint>

// For the lane operations: inlined into the v4 loop, compiled for that level only.
#define DP_LANES [[gnu::always_inline]] DP_TARGET_V4 inline

namespace dp::lanes {

template <typename Operation>
concept HasLanes = requires(__m512d v) {
  Operation::apply(v, v);
};

// flush_denormal on eight doubles: the same exponent test on the 64-bit words, then +0 where it
// fails. Most vectors hold only magnitudes from 2^-1021 to below 2^1023 (one unsigned compare of
// the magnitude's bits) or zeros, which pass as they are: then nothing is blended.
DP_LANES __m512d flush_denormal(__m512d v) {
  const __m512i top_exponent_bits = _mm512_set1_epi64(0x7FE0000000000000);
  const __m512i smallest_kept = _mm512_set1_epi64(0x0020000000000000);  // 2^-1021
  const __m512i magnitude =
      _mm512_and_si512(_mm512_castpd_si512(v), _mm512_set1_epi64(0x7FFFFFFFFFFFFFFF));
  const __mmask8 kept =
      _mm512_cmplt_epu64_mask(_mm512_sub_epi64(magnitude, smallest_kept),
                              _mm512_sub_epi64(top_exponent_bits, smallest_kept)) |
      _mm512_cmpeq_epi64_mask(magnitude, _mm512_setzero_si512());
  if (__builtin_expect(kept == 0xFF, 1)) return v;
  const __m512i e = _mm512_and_si512(_mm512_castpd_si512(v), top_exponent_bits);
  const __mmask8 tiny = _mm512_cmpeq_epi64_mask(e, _mm512_setzero_si512()) &
                        _mm512_cmp_pd_mask(v, _mm512_setzero_pd(), _CMP_NEQ_UQ);
  const __mmask8 huge = _mm512_cmpeq_epi64_mask(e, top_exponent_bits);
  return _mm512_mask_blend_pd(tiny | huge, v, _mm512_setzero_pd());
}

// join on eight pairs: hi-res + plain, in double. With Plain, the hi-res halves are 0 and not
// read. Masked, the lanes past the end hold 1 (never stored), so that a quotient or product
// there stays inside the range the flush lets through at once.
template <bool Masked, bool Plain = false>
DP_LANES __m512d join(const float* plain, const float* hires, __mmask8 mask) {
  if constexpr (Plain) {
    const __m256 p =
        Masked ? _mm256_mask_loadu_ps(_mm256_set1_ps(1.0f), mask, plain) : _mm256_loadu_ps(plain);
    return _mm512_add_pd(_mm512_setzero_pd(), _mm512_cvtps_pd(p));
  } else if constexpr (Masked) {
    return _mm512_add_pd(_mm512_cvtps_pd(_mm256_maskz_loadu_ps(mask, hires)),
                         _mm512_cvtps_pd(_mm256_mask_loadu_ps(_mm256_set1_ps(1.0f), mask, plain)));
  } else {
    return _mm512_add_pd(_mm512_cvtps_pd(_mm256_loadu_ps(hires)),
                         _mm512_cvtps_pd(_mm256_loadu_ps(plain)));
  }
}

// split on eight values: the value rounded to float32, and the remainder rounded.
template <bool Masked>
DP_LANES void split(__m512d v, float* plain, float* hires, __mmask8 mask) {
  const __m256 rounded = _mm512_cvtpd_ps(v);
  const __m256 remainder = _mm512_cvtpd_ps(_mm512_sub_pd(v, _mm512_cvtps_pd(rounded)));
  if constexpr (Masked) {
    _mm256_mask_storeu_ps(plain, mask, rounded);
    _mm256_mask_storeu_ps(hires, mask, remainder);
  } else {
    _mm256_storeu_ps(plain, rounded);
    _mm256_storeu_ps(hires, remainder);
  }
}

// The lanes below n when fewer than eight are left.
DP_LANES __mmask8 first_lanes(int32_t count) { return static_cast<__mmask8>((1u << count) - 1u); }

// A op B over n samples.
template <typename Operation, bool Plain>
DP_TARGET_V4 void two_pairs(const float* a_plain, const float* a_hires, const float* b_plain,
                            const float* b_hires, float* out_plain, float* out_hires, int32_t n) {
  int32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m512d a = join<false, Plain>(a_plain + i, a_hires + i, 0);
    const __m512d b = join<false, Plain>(b_plain + i, b_hires + i, 0);
    split<false>(Operation::apply(a, b), out_plain + i, out_hires + i, 0);
  }
  if (i < n) {
    const __mmask8 mask = first_lanes(n - i);
    const __m512d a = join<true, Plain>(a_plain + i, a_hires + i, mask);
    const __m512d b = join<true, Plain>(b_plain + i, b_hires + i, mask);
    split<true>(Operation::apply(a, b), out_plain + i, out_hires + i, mask);
  }
}

template <typename Operation, bool ScalarLeft>
DP_LANES __m512d apply_with_scalar(__m512d x, __m512d s) {
  if constexpr (ScalarLeft) {
    return Operation::apply(s, x);
  } else {
    return Operation::apply(x, s);
  }
}

// X op scalar (or, with ScalarLeft, scalar op X) over n samples.
template <typename Operation, bool ScalarLeft, bool Plain>
DP_TARGET_V4 void pair_and_scalar(const float* in_plain, const float* in_hires, double scalar,
                                  float* out_plain, float* out_hires, int32_t n) {
  const __m512d s = _mm512_set1_pd(scalar);
  int32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m512d x = join<false, Plain>(in_plain + i, in_hires + i, 0);
    split<false>(apply_with_scalar<Operation, ScalarLeft>(x, s), out_plain + i, out_hires + i, 0);
  }
  if (i < n) {
    const __mmask8 mask = first_lanes(n - i);
    const __m512d x = join<true, Plain>(in_plain + i, in_hires + i, mask);
    split<true>(apply_with_scalar<Operation, ScalarLeft>(x, s), out_plain + i, out_hires + i, mask);
  }
}

}  // namespace dp::lanes

#else
#define DP_LANES inline
#endif
