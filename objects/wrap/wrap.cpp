#include "wrap.h"

#include "clones.h"
#include "hires.h"
#include "shared_field.h"
#include "skeleton.h"

namespace dp::wrap {
namespace {

// One sample: r is the quotient input / modulo, m the modulo; the result before the split. The
// whole part is exact beyond the 32-bit range too, so such quotients still wrap into range.
template <int Level, bool Fold>
DP_PERFORM_BODY double wrap_value(double r, double m) {
  const double k = whole_part_at<Level>(r);
  double f = r - k;
  if constexpr (Fold) {
    // An odd k reflects the remainder, so the output falls back from the modulo to 0. Every
    // whole double from 2^53 up is even.
    const double half = 0.5 * k;
    const double reflected = f < 0.0 ? -1.0 - f : 1.0 - f;
    f = whole_part_at<Level>(half) != half ? reflected : f;
  }
  const double v = f * m;
  // A strict test: a negative zero stays. Adding -0.0 leaves every v as it is.
  return v + (v < 0.0 ? m : -0.0);
}

struct Vectors {
  const float* in;
  const float* in_hires;
  const float* modulo;
  const float* modulo_hires;
  float* out;
  float* out_hires;
  int32_t n;
};

// With a modulo signal, a modulo of 0 gives 0 and the division is skipped (it divides by 1
// instead, a result that is not used). With the number, r = x * (1 / modulo): a product with
// the reciprocal, so 49 wrapped by 49 gives 48.99999999999999 there but 0 with a signal.
// While inlet 0 has no signal every sample wraps input_value itself, so a number gives what a
// constant signal of that value gives, sample by sample, whatever the modulo signal does.
template <int Level, bool InputSignal, bool ModuloSignal, bool Fold>
DP_PERFORM_BODY void wrap_vector(const Vectors& v, double input_value, double modulo,
                                 double reciprocal) {
  int32_t i = 0;
  // Short vectors eight samples at a time, in loops of a fixed count that vectorise whole: the
  // loop below needs more samples than that before its vector form pays.
  if (v.n >= 8 && v.n <= 16) {
    for (; i + 8 <= v.n; i += 8) {
      double x[8], m[8], result[8];
      for (int k = 0; k < 8; ++k) {
        x[k] = InputSignal ? join(v.in[i + k], v.in_hires[i + k]) : input_value;
        m[k] = ModuloSignal ? join(v.modulo[i + k], v.modulo_hires[i + k]) : modulo;
      }
      for (int k = 0; k < 8; ++k) {
        if constexpr (ModuloSignal) {
          const bool zero = m[k] == 0.0;
          const double r = x[k] / (zero ? 1.0 : m[k]);
          result[k] = zero ? 0.0 : wrap_value<Level, Fold>(r, m[k]);
        } else {
          result[k] = wrap_value<Level, Fold>(x[k] * reciprocal, modulo);
        }
      }
      split_eight(result, v.out + i, v.out_hires + i);
    }
  }
  for (; i < v.n; ++i) {
    const double x = InputSignal ? join(v.in[i], v.in_hires[i]) : input_value;
    if constexpr (ModuloSignal) {
      const double m = join(v.modulo[i], v.modulo_hires[i]);
      const bool zero = m == 0.0;
      const double r = x / (zero ? 1.0 : m);
      split(zero ? 0.0 : wrap_value<Level, Fold>(r, m), v.out, v.out_hires, i);
    } else {
      split(wrap_value<Level, Fold>(x * reciprocal, modulo), v.out, v.out_hires, i);
    }
  }
}

template <int Level, bool Fold>
DP_PERFORM_BODY void wrap_by_connections(const Vectors& v, bool input_signal, bool modulo_signal,
                                         double input_value, double modulo, double reciprocal) {
  if (input_signal) {
    if (modulo_signal) {
      wrap_vector<Level, true, true, Fold>(v, input_value, modulo, reciprocal);
    } else {
      wrap_vector<Level, true, false, Fold>(v, input_value, modulo, reciprocal);
    }
  } else if (modulo_signal) {
    wrap_vector<Level, false, true, Fold>(v, input_value, modulo, reciprocal);
  } else {
    wrap_vector<Level, false, false, Fold>(v, input_value, modulo, reciprocal);
  }
}

template <int Level>
DP_PERFORM_BODY t_int* signal_body(t_int* w) {
  Record* x = perform_record<Record>(w, 1);
  const Vectors v{perform_vector(w, 2), perform_vector(w, 3), perform_vector(w, 4),
                  perform_vector(w, 5), perform_vector(w, 6), perform_vector(w, 7),
                  perform_count(w, 8)};
  if (x->header.z_disabled) return w + 9;

  // Each field read once: a message that arrives during this vector counts from the next one.
  const bool fold = load_shared(x->mode) == kFoldMode;
  const double input_value = load_shared(x->input_value);
  const double modulo = load_shared(x->modulo);
  const bool input_signal = load_shared(x->input_connected) != 0;
  const bool modulo_signal = load_shared(x->modulo_connected) != 0;
  // Used only without a modulo signal; a modulo of 0 gives r = 0 and so the output 0.
  double reciprocal = 0.0;
  if (!modulo_signal) {
    if (!(modulo == x->divided_modulo)) {
      x->divided_modulo = modulo;
      x->divided_reciprocal = modulo == 0.0 ? 0.0 : 1.0 / modulo;
    }
    reciprocal = x->divided_reciprocal;
  }
  if (fold) {
    wrap_by_connections<Level, true>(v, input_signal, modulo_signal, input_value, modulo,
                                     reciprocal);
  } else {
    wrap_by_connections<Level, false>(v, input_signal, modulo_signal, input_value, modulo,
                                      reciprocal);
  }
  return w + 9;
}

}  // namespace

DP_PERFORM_CLONES_BY_LEVEL(perform_signal, signal_body)

}  // namespace dp::wrap
