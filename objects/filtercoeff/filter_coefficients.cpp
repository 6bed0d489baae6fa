#include "filter_coefficients.h"

#include <cmath>

namespace dp::filter_coefficients {

namespace {

// Feedback of every cookbook type but the peak and the shelves, over D = alpha + 1.
struct Feedback {
  double b1, b2;
};
Feedback feedback(double c, double alpha, double reciprocal_d) {
  return {(c * -2.0) * reciprocal_d, (1.0 - alpha) * reciprocal_d};
}

// The two shelves: A = sqrt(gain) and the shelf root R, in which q acts as the slope. A
// recomputation that took q or the gain from a signal divides by q instead of multiplying by
// its reciprocal.
Coefficients shelf(bool high, double s, double c, double gain, double q, bool divide_by_q) {
  const double A = std::sqrt(gain);
  const double slope_term = divide_by_q ? (1.0 + A * A) / q : (1.0 + A * A) * (1.0 / q);
  const double R = std::sqrt(slope_term - (A - 1.0) * (A - 1.0));
  const double Rs = R * s;
  if (!high) {
    const double reciprocal_d = 1.0 / (((A + 1.0) + (A - 1.0) * c) + Rs);
    return {((((A + 1.0) - (A - 1.0) * c) + Rs) * A) * reciprocal_d,
            (((A - 1.0) - (A + 1.0) * c) * (A + A)) * reciprocal_d,
            (A * (((A + 1.0) - (A - 1.0) * c) - Rs)) * reciprocal_d,
            (((A - 1.0) + (A + 1.0) * c) * -2.0) * reciprocal_d,
            (((A - 1.0) * c + (A + 1.0)) - Rs) * reciprocal_d};
  }
  const double reciprocal_d = 1.0 / (((A + 1.0) - (A - 1.0) * c) + Rs);
  // b1 is twice the bracket, written as a sum of the bracket with itself (exact).
  return {((Rs + ((A - 1.0) * c + (A + 1.0))) * A) * reciprocal_d,
          (((A + 1.0) * c + (A - 1.0)) * (A * -2.0)) * reciprocal_d,
          (A * (((A - 1.0) * c + (A + 1.0)) - Rs)) * reciprocal_d,
          (((A - 1.0) - (A + 1.0) * c) + ((A - 1.0) - (A + 1.0) * c)) * reciprocal_d,
          (((A + 1.0) - (A - 1.0) * c) - Rs) * reciprocal_d};
}

}  // namespace

Coefficients compute(int32_t type, double frequency, double gain, double q, double sample_rate,
                     SignalParameters from_signal) {
  if (type <= off || type >= type_count) return {1.0, 0.0, 0.0, 0.0, 0.0};

  // 2π as the nearest double.
  const double k = 6.283185307179586 / sample_rate;
  const double w = k * frequency;
  const double s = std::sin(w);
  const double c = std::cos(w);
  if (type == lowshelf || type == highshelf) {
    return shelf(type == highshelf, s, c, gain, q, from_signal.q || from_signal.gain);
  }
  const double alpha = from_signal.q ? s / (q + q) : (s * 0.5) * (1.0 / q);

  if (type == peaknotch) {
    const double A = std::sqrt(gain);
    const double reciprocal_a = 1.0 / A;
    const double reciprocal_d = 1.0 / (alpha * reciprocal_a + 1.0);
    const double a1 = (c * -2.0) * reciprocal_d;
    return {(alpha * A + 1.0) * reciprocal_d, a1, (1.0 - alpha * A) * reciprocal_d, a1,
            (1.0 - alpha * reciprocal_a) * reciprocal_d};
  }

  const double reciprocal_d = 1.0 / (alpha + 1.0);
  const Feedback fb = feedback(c, alpha, reciprocal_d);
  switch (type) {
    case lowpass: {
      const double a0 = (0.5 * (1.0 - c)) * reciprocal_d;
      return {a0, (1.0 - c) * reciprocal_d, a0, fb.b1, fb.b2};
    }
    case highpass: {
      const double a0 = (0.5 * (c + 1.0)) * reciprocal_d;
      return {a0, -((c + 1.0) * reciprocal_d), a0, fb.b1, fb.b2};
    }
    case bandpass: {
      const double a0 = alpha * reciprocal_d;
      return {a0, 0.0, -a0, fb.b1, fb.b2};
    }
    case bandstop:
      return {reciprocal_d, (c * -2.0) * reciprocal_d, reciprocal_d, fb.b1, fb.b2};
    case gainbpass: {
      const double a0 = (alpha * gain) * reciprocal_d;
      return {a0, 0.0, -a0, fb.b1, fb.b2};
    }
    default:
      break;
  }

  // The gain types scale their feed-forward side by g = G / (1 + alpha), written with the
  // reciprocal of G so that a gain of 1 gives g = 1/D bit for bit.
  const double reciprocal_g = 1.0 / gain;
  const double g = 1.0 / (alpha * reciprocal_g + reciprocal_g);
  switch (type) {
    case gainlpass: {
      const double a0 = (0.5 * (1.0 - c)) * g;
      return {a0, (1.0 - c) * g, a0, fb.b1, fb.b2};
    }
    case gainhpass: {
      const double a0 = (0.5 * (c + 1.0)) * g;
      return {a0, -((c + 1.0) * g), a0, fb.b1, fb.b2};
    }
    default:  // gainbstop
      return {g, (c * -2.0) * g, g, fb.b1, fb.b2};
  }
}

}  // namespace dp::filter_coefficients
