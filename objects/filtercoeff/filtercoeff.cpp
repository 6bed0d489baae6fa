#include "filtercoeff.h"

#include <algorithm>
#include <cmath>

#include "filter_coefficients.h"
#include "hires.h"
#include "shared_field.h"
#include "shared_request.h"
#include "skeleton.h"

namespace dp::filtercoeff {

namespace {

namespace fc = dp::filter_coefficients;

constexpr int outlet_count = 10;

// The five coefficients split into their ten outlet values: plain a0, hi-res a0, plain a1, ...
struct SplitCoefficients {
  float values[outlet_count];
};

SplitCoefficients split_all(const fc::Coefficients& c) {
  const double coefficients[5] = {c.a0, c.a1, c.a2, c.b1, c.b2};
  SplitCoefficients out;
  for (int j = 0; j < 5; ++j) split(coefficients[j], &out.values[2 * j], &out.values[2 * j + 1], 0);
  return out;
}

bool all_finite(const SplitCoefficients& held) {
  for (float v : held.values)
    if (!std::isfinite(v)) return false;
  return true;
}

void fill_all(float* const (&outlets)[outlet_count], const SplitCoefficients& held, int32_t n) {
  for (int j = 0; j < outlet_count; ++j) std::fill(outlets[j], outlets[j] + n, held.values[j]);
}

// The countdown runs down through the whole signed 32-bit range and wraps from the most
// negative value to the most positive one, without signed overflow.
int32_t decrement_wrapping(int32_t v) {
  return static_cast<int32_t>(static_cast<uint32_t>(v) - 1u);
}

DP_PERFORM_BODY t_int* fixed_body(t_int* w) {
  float* outlets[outlet_count];
  for (int j = 0; j < outlet_count; ++j) outlets[j] = perform_vector(w, 1 + j);
  Record* x = perform_record<Record>(w, 11);
  const int32_t n = perform_count(w, 12);
  if (x->header.z_disabled) return w + 13;

  const int32_t mode = load_shared(x->filter_mode);
  const double frequency = load_shared(x->frequency), gain = load_shared(x->gain);
  const double q = load_shared(x->q), rate = x->sample_rate;
  // The design is a function of these alone; equal parameters (a NaN never equals) give the
  // values kept from the last one.
  if (!(x->designed && mode == x->designed_mode && frequency == x->designed_frequency &&
        gain == x->designed_gain && q == x->designed_q && rate == x->designed_rate &&
        std::signbit(frequency) == std::signbit(x->designed_frequency) &&
        std::signbit(gain) == std::signbit(x->designed_gain) &&
        std::signbit(q) == std::signbit(x->designed_q))) {
    const SplitCoefficients held = split_all(fc::compute(mode, frequency, gain, q, rate));
    std::copy(held.values, held.values + outlet_count, x->designed_values);
    x->designed = 1;
    x->designed_mode = mode;
    x->designed_frequency = frequency;
    x->designed_gain = gain;
    x->designed_q = q;
    x->designed_rate = rate;
  }
  SplitCoefficients held;
  std::copy(x->designed_values, x->designed_values + outlet_count, held.values);
  fill_all(outlets, held, n);
  return w + 13;
}

// The resampling regime, one recomputation every interval + 1 samples. Its cost is the design's
// maths library calls, which wider vector units do not speed up (the wide clones were slower
// here), so every clone calls this one baseline routine.
[[gnu::noinline]] void resample(Record* x, const float* const (&inlets)[6],
                                float* const (&outlets)[outlet_count], int32_t n, int32_t mode,
                                int32_t interval, int32_t countdown) {
  const bool frequency_signal = x->parameter_connected[0] != 0;
  const bool gain_signal = x->parameter_connected[1] != 0;
  const bool q_signal = x->parameter_connected[2] != 0;
  const double sample_rate = x->sample_rate;
  double frequency = load_shared(x->frequency);
  double gain = load_shared(x->gain);
  double q = load_shared(x->q);
  // The bandpass types cap a Q signal at half the sample rate.
  const bool cap_q = mode == fc::bandpass || mode == fc::gainbpass;
  const double q_cap = sample_rate * 0.5;
  const fc::SignalParameters from_signal{q_signal, gain_signal};
  // Until the first recomputation, the coefficients of the record's parameters.
  SplitCoefficients held = split_all(fc::compute(mode, frequency, gain, q, sample_rate));
  for (int32_t k = 0; k < n; ++k) {
    const int32_t old = countdown;
    countdown = decrement_wrapping(old);
    if (old == 0) {
      countdown = interval;
      if (frequency_signal) {
        frequency = at_least(join(inlets[0][k], inlets[1][k]), minimum_frequency);
      }
      if (gain_signal) gain = at_least(join(inlets[2][k], inlets[3][k]), minimum_gain);
      if (q_signal) {
        const double joined = join(inlets[4][k], inlets[5][k]);
        q = cap_q && joined > q_cap ? q_cap : at_least(joined, minimum_q);
      }
      held = split_all(fc::compute(mode, frequency, gain, q, sample_rate, from_signal));
    }
    for (int j = 0; j < outlet_count; ++j) outlets[j][k] = held.values[j];
  }
  // A negative interval holds the last coefficients for good (the countdown moves away from 0):
  // where they are not finite (a NaN or an infinity sampled, and the design did not absorb it),
  // the next vector samples again at its first sample, so that finite parameter signals give
  // finite coefficients within one vector. A positive interval keeps its grid: its next
  // recomputation is at most one interval away.
  if (interval < 0 && !all_finite(held)) countdown = 0;
  if (frequency_signal) store_shared(x->frequency, frequency);
  if (gain_signal) store_shared(x->gain, gain);
  if (q_signal) store_shared(x->q, q);
  store_shared(x->countdown, countdown);
}

// Handlers set the type, the interval and the parameters of unconnected inlets; the perform
// routine reads each once per vector and writes back only the parameters it sampled and the
// countdown, which "resamp" restarts through a request (so a restart sent while a vector runs
// is not undone by that vector).
DP_PERFORM_BODY t_int* signal_parameters_body(t_int* w) {
  const float* inlets[6];
  for (int j = 0; j < 6; ++j) inlets[j] = perform_vector(w, 1 + j);
  float* outlets[outlet_count];
  for (int j = 0; j < outlet_count; ++j) outlets[j] = perform_vector(w, 7 + j);
  Record* x = perform_record<Record>(w, 17);
  const int32_t n = perform_count(w, 18);
  if (x->header.z_disabled || n <= 0) return w + 19;

  // The restart first: "resamp" sets the interval before it raises it.
  const bool restart = take_request(x->countdown_restart);
  const int32_t mode = load_shared(x->filter_mode);
  const int32_t interval = load_shared(x->resamp_interval);
  int32_t countdown = restart ? 0 : load_shared(x->countdown);
  const bool frequency_signal = x->parameter_connected[0] != 0;
  const bool gain_signal = x->parameter_connected[1] != 0;
  const bool q_signal = x->parameter_connected[2] != 0;
  const double sample_rate = x->sample_rate;

  // Once per vector: the first sample of each connected pair, stored bounded.
  if (interval == 0 || static_cast<int64_t>(interval) >= static_cast<int64_t>(n) + 1) {
    double frequency = load_shared(x->frequency);
    double gain = load_shared(x->gain);
    double q = load_shared(x->q);
    if (frequency_signal) {
      frequency = at_least(join(inlets[0][0], inlets[1][0]), minimum_frequency);
      store_shared(x->frequency, frequency);
    }
    if (gain_signal) {
      gain = at_least(join(inlets[2][0], inlets[3][0]), minimum_gain);
      store_shared(x->gain, gain);
    }
    if (q_signal) {
      q = at_least(join(inlets[4][0], inlets[5][0]), minimum_q);
      store_shared(x->q, q);
    }
    fill_all(outlets, split_all(fc::compute(mode, frequency, gain, q, sample_rate)), n);
    return w + 19;
  }

  // Resampling: nothing to sample for the plain wire, and the countdown stands still.
  if (mode == fc::off) {
    fill_all(outlets, split_all(fc::compute(fc::off, 0.0, 0.0, 0.0, 0.0)), n);
    return w + 19;
  }

  resample(x, inlets, outlets, n, mode, interval, countdown);
  return w + 19;
}

}  // namespace

DP_PERFORM_CLONES(perform_fixed, fixed_body)
DP_PERFORM_CLONES(perform_signal_parameters, signal_parameters_body)

}  // namespace dp::filtercoeff
