/*
 * Runs one float32 formula per routine over a vector of samples. Three loop templates unpack the
 * argument words and call a static apply, which each operation struct supplies, so the formula can
 * be inlined and no call is made through a pointer per sample. Named bodies instantiate the
 * templates, and the clone macros at the end turn those bodies into the routines the header
 * declares. Only the division by a number has a loop of its own. The one piece of shared state is
 * the pair of square root tables, filled once and then only read.
 */
#include "float32_peers.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "skeleton.h"

namespace dp::float32_peer {
namespace {

template <typename Operation>
DP_PERFORM_BODY t_int* two_signals(t_int* w) {
  // Words 1 to 4 are the arguments, and the returned w + 5 is where the next routine in the DSP
  // chain begins. A change to the argument list must change the return with it.
  const float* a = perform_vector(w, 1);
  const float* b = perform_vector(w, 2);
  float* out = perform_vector(w, 3);
  const int32_t n = perform_count(w, 4);
  for (int32_t i = 0; i < n; ++i) out[i] = Operation::apply(a[i], b[i]);
  return w + 5;
}

template <typename Operation>
DP_PERFORM_BODY t_int* signal_and_scalar(t_int* w) {
  const float* a = perform_vector(w, 1);
  // Read once, so the number holds for the whole vector.
  const float s = *perform_record<const float>(w, 2);
  float* out = perform_vector(w, 3);
  const int32_t n = perform_count(w, 4);
  for (int32_t i = 0; i < n; ++i) out[i] = Operation::apply(a[i], s);
  return w + 5;
}

template <typename Operation>
DP_PERFORM_BODY t_int* one_signal(t_int* w) {
  const float* a = perform_vector(w, 1);
  float* out = perform_vector(w, 2);
  const int32_t n = perform_count(w, 3);
  for (int32_t i = 0; i < n; ++i) out[i] = Operation::apply(a[i]);
  return w + 4;
}

struct Add {
  static float apply(float a, float b) { return a + b; }
};
struct Subtract {
  static float apply(float a, float b) { return a - b; }
};
struct Multiply {
  static float apply(float a, float b) { return a * b; }
};
struct Divide {
  static float apply(float a, float b) { return b != 0.0f ? a / b : 0.0f; }
};
struct PowDouble {
  // The test comes before the library call, so 0 to the power 0 gives 0 here, not pow's 1. A NaN
  // base fails the test too and gives 0.
  static float apply(float a, float b) {
    return a > 0.0f ? static_cast<float>(std::pow(static_cast<double>(a), static_cast<double>(b)))
                    : 0.0f;
  }
};
struct PowFloat {
  static float apply(float a, float b) { return a > 0.0f ? std::pow(a, b) : 0.0f; }
};
// A reciprocal square root from two tables, one indexed by the exponent and one by the top ten
// bits of the mantissa, refined by one Newton step: the way the float32 sqrt~ avoids a
// division and a root per sample. 0 for inputs at or below 0.
struct SquareRootTables {
  float exponent[256];
  float mantissa[1024];
  SquareRootTables() {
    for (int e = 0; e < 256; ++e) {
      // Entry e is 2^(-(e - 127) / 2), so e = 129 gives 0.5. Entry 0 is 0, which makes the root of
      // a denormal input 0.
      exponent[e] = e == 0 ? 0.0f : static_cast<float>(1.0 / std::sqrt(std::ldexp(1.0, e - 127)));
    }
    for (int m = 0; m < 1024; ++m) {
      // Taken at the middle of each step of 1/1024, which keeps the table's error about even on
      // both sides.
      mantissa[m] = static_cast<float>(1.0 / std::sqrt(1.0 + (m + 0.5) / 1024.0));
    }
  }
};
const SquareRootTables square_root_tables;

struct SquareRoot {
  static float apply(float a) {
    if (!(a > 0.0f)) return 0.0f;
    uint32_t bits;
    std::memcpy(&bits, &a, sizeof bits);
    // For a = 4 the exponent field is 129 and the mantissa index 0, so g is 0.5 * 0.99976, a
    // little under the true 0.5.
    const float g = square_root_tables.exponent[(bits >> 23) & 0xFF] *
                    square_root_tables.mantissa[(bits >> 13) & 0x3FF];
    // One Newton step on g, times a, since a / sqrt(a) is the root. A relative error of 2.4e-4 in
    // g falls to about 9e-8.
    return a * (1.5f * g - 0.5f * g * g * g * a);
  }
};
struct Wrap {
  static float apply(float a) {
    const int32_t k = static_cast<int32_t>(a);
    // The conversion cuts toward zero, which is one too high for a negative fraction: -0.25 gives
    // k = 0, corrected to -1, and the result is 0.75. For -2 no correction is made and the result
    // is 0.
    return a - static_cast<float>(static_cast<float>(k) <= a ? k : k - 1);
  }
};
struct Fold {
  static float apply(float a) {
    // Wrapping half the input and doubling it gives the place in a period of 2, whose upper half
    // is then reflected: 1.25 gives 0.75, and -0.25 gives 1.75, then 0.25.
    const float f = Wrap::apply(0.5f * a) * 2.0f;
    return f > 1.0f ? 2.0f - f : f;
  }
};
struct Quantize {
  static float apply(float a, float q) { return q != 0.0f ? std::trunc(a / q) * q : a; }
};

DP_PERFORM_BODY t_int* add_body(t_int* w) { return two_signals<Add>(w); }
DP_PERFORM_BODY t_int* add_scalar_body(t_int* w) { return signal_and_scalar<Add>(w); }
DP_PERFORM_BODY t_int* subtract_body(t_int* w) { return two_signals<Subtract>(w); }
DP_PERFORM_BODY t_int* subtract_scalar_body(t_int* w) { return signal_and_scalar<Subtract>(w); }
DP_PERFORM_BODY t_int* multiply_body(t_int* w) { return two_signals<Multiply>(w); }
DP_PERFORM_BODY t_int* multiply_scalar_body(t_int* w) { return signal_and_scalar<Multiply>(w); }
DP_PERFORM_BODY t_int* divide_body(t_int* w) { return two_signals<Divide>(w); }
DP_PERFORM_BODY t_int* divide_scalar_body(t_int* w) {
  const float* a = perform_vector(w, 1);
  const float s = *perform_record<const float>(w, 2);
  float* out = perform_vector(w, 3);
  const int32_t n = perform_count(w, 4);
  // One division per vector. A zero divisor becomes a zero factor, so the loop needs no test.
  const float reciprocal = s != 0.0f ? 1.0f / s : 0.0f;
  for (int32_t i = 0; i < n; ++i) out[i] = a[i] * reciprocal;
  return w + 5;
}
DP_PERFORM_BODY t_int* pow_double_body(t_int* w) { return two_signals<PowDouble>(w); }
DP_PERFORM_BODY t_int* pow_float_body(t_int* w) { return two_signals<PowFloat>(w); }
DP_PERFORM_BODY t_int* square_root_body(t_int* w) { return one_signal<SquareRoot>(w); }
DP_PERFORM_BODY t_int* wrap_body(t_int* w) { return one_signal<Wrap>(w); }
DP_PERFORM_BODY t_int* fold_body(t_int* w) { return one_signal<Fold>(w); }
DP_PERFORM_BODY t_int* quantize_scalar_body(t_int* w) { return signal_and_scalar<Quantize>(w); }

}  // namespace

DP_PERFORM_CLONES(add, add_body)
DP_PERFORM_CLONES(add_scalar, add_scalar_body)
DP_PERFORM_CLONES(subtract, subtract_body)
DP_PERFORM_CLONES(subtract_scalar, subtract_scalar_body)
DP_PERFORM_CLONES(multiply, multiply_body)
DP_PERFORM_CLONES(multiply_scalar, multiply_scalar_body)
DP_PERFORM_CLONES(divide, divide_body)
DP_PERFORM_CLONES(divide_scalar, divide_scalar_body)
DP_PERFORM_CLONES(pow_double, pow_double_body)
DP_PERFORM_CLONES(pow_float, pow_float_body)
DP_PERFORM_CLONES(square_root, square_root_body)
DP_PERFORM_CLONES(wrap, wrap_body)
DP_PERFORM_CLONES(fold, fold_body)
DP_PERFORM_CLONES(quantize_scalar, quantize_scalar_body)

}  // namespace dp::float32_peer
