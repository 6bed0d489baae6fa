// dp.filtercoeff~ through the stand-in host: help texts, creation arguments and messages with
// their bounds, both perform routines against the coefficient function (the same arithmetic, so
// compared bit for bit), the recomputation schedule of the resampling regime across vectors,
// and dp.filtercoeff~ feeding dp.biquad~ as a user patches them, with the precision that the
// hi-res coefficient pairs buy.
#include "filtercoeff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "biquad.h"
#include "filter_coefficients.h"
#include "harness/expect.h"
#include "harness/harness.h"

namespace {

namespace fc = dp::filter_coefficients;
using dp::filtercoeff::Record;
using dp::test::bits;
using dp::test::expect_help_texts;
using dp::test::Harness;
using dp::test::split_pair;
using standin::Instance;

constexpr float nan_f = std::numeric_limits<float>::quiet_NaN();

const char* const type_names[fc::type_count] = {"off",       "lowpass",   "highpass",  "bandpass",
                                                "bandstop",  "peaknotch", "lowshelf",  "highshelf",
                                                "gainlpass", "gainhpass", "gainbpass", "gainbstop"};

Record* record_of(Instance* instance) { return reinterpret_cast<Record*>(instance->record); }

// The ten outlet values of one coefficient set: plain a0, hi-res a0, plain a1, ...
std::vector<float> outlet_values(const fc::Coefficients& c) {
  std::vector<float> values;
  for (double v : {c.a0, c.a1, c.a2, c.b1, c.b2}) {
    values.push_back(split_pair(v).plain);
    values.push_back(split_pair(v).hires);
  }
  return values;
}

std::vector<float> written_at(Harness& h, Instance* f, size_t i) {
  std::vector<float> values;
  for (int o = 0; o < 10; ++o) values.push_back(h.output(f, o).at(i));
  return values;
}

testing::AssertionResult same_bits(const std::vector<float>& got, const std::vector<float>& want) {
  for (size_t j = 0; j < want.size(); ++j) {
    if (bits(got[j]) != bits(want[j])) {
      return testing::AssertionFailure()
             << "outlet " << j << ": " << got[j] << " (bits " << std::hex << bits(got[j])
             << "), expected " << want[j] << " (bits " << bits(want[j]) << ")";
    }
  }
  return testing::AssertionSuccess();
}

TEST(Filtercoeff, HelpTexts) {
  Harness h;
  auto* f = h.create("dp.filtercoeff~");
  ASSERT_NE(f, nullptr);
  expect_help_texts(f,
                    {"(signal/float) Frequency", "(signal) Hi-Res Frequency", "(signal/float) Gain",
                     "(signal) Hi-Res Gain", "(signal/float) Q", "(signal) Hi-Res Q"},
                    {"(signal) Gain (FF Coefficient 0)", "(signal) Hi-Res Gain (FF Coefficient 0)",
                     "(signal) FF Coefficient 1", "(signal) Hi-Res FF Coefficient 1",
                     "(signal) FF Coefficient 2", "(signal) Hi-Res FF Coefficient 2",
                     "(signal) FB Coefficient 1", "(signal) Hi-Res FB Coefficient 1",
                     "(signal) FB Coefficient 2", "(signal) Hi-Res FB Coefficient 2"});
  EXPECT_EQ(f->signal_inlet_count(), 6);
  EXPECT_EQ(f->outlet_count(), 10);
}

TEST(Filtercoeff, CreationArguments) {
  struct Case {
    const char* box;
    int32_t mode, interval;
  };
  const Case cases[] = {{"dp.filtercoeff~", fc::off, 0},
                        {"dp.filtercoeff~ lowpass 4", fc::lowpass, 4},
                        {"dp.filtercoeff~ gainbstop -3", fc::gainbstop, -3},
                        {"dp.filtercoeff~ peaknotch", fc::peaknotch, 0},
                        {"dp.filtercoeff~ nonsense 2", fc::off, 2},
                        {"dp.filtercoeff~ off 1", fc::off, 1}};
  for (const Case& c : cases) {
    Harness h;
    auto* f = h.create(c.box);
    ASSERT_NE(f, nullptr) << c.box;
    const Record* r = record_of(f);
    EXPECT_EQ(r->filter_mode, c.mode) << c.box;
    EXPECT_EQ(r->resamp_interval, c.interval) << c.box;
    EXPECT_EQ(r->countdown, 0) << c.box;
    EXPECT_EQ(r->frequency, 1000.0) << c.box;
    EXPECT_EQ(r->gain, 1.0) << c.box;
    EXPECT_EQ(r->q, 1.0) << c.box;
    // An unknown type name is no error: the plain wire, silently.
    EXPECT_TRUE(h.console_since_start().empty()) << c.box;
  }
}

TEST(Filtercoeff, NoArgumentsOutputsThePlainWire) {
  Harness h(44100, 8);
  auto* f = h.create("dp.filtercoeff~");
  h.run(16);
  for (size_t i = 0; i < 16; ++i) {
    EXPECT_TRUE(same_bits(written_at(h, f, i), {1, 0, 0, 0, 0, 0, 0, 0, 0, 0})) << i;
  }
}

TEST(Filtercoeff, TypeSelectors) {
  Harness h;
  auto* f = h.create("dp.filtercoeff~");
  Record* r = record_of(f);
  for (int type = fc::type_count - 1; type >= 0; --type) {
    h.send(f, type % 6, std::string(type_names[type]) + " 1 2 x");  // arguments are ignored
    EXPECT_EQ(r->filter_mode, type) << type_names[type];
    EXPECT_EQ(r->frequency, 1000.0);
  }
  EXPECT_TRUE(h.console_since_start().empty());
}

TEST(Filtercoeff, NumbersListsAndResamp) {
  Harness h;
  auto* f = h.create("dp.filtercoeff~ lowpass 3");
  Record* r = record_of(f);
  struct Case {
    const char* message;
    int inlet;
    double frequency, gain, q;
  };
  const Case cases[] = {
      {"float 500", 0, 500, 1, 1},
      {"float -5", 0, 0, 1, 1},  // bounded below at 0
      {"int 200", 0, 200, 1, 1},
      {"float 2.5", 2, 200, 2.5, 1},
      {"int -1", 2, 200, 0, 1},
      {"float 0.5", 4, 200, 0, 0.5},
      {"float 0", 4, 200, 0, 1e-09},  // bounded below at 1e-09
      {"float 1e-10", 4, 200, 0, 1e-09},
      {"float 77", 1, 200, 0, 1e-09},  // hi-res inlets ignore numbers
      {"int 77", 3, 200, 0, 1e-09},
      {"float 77", 5, 200, 0, 1e-09},
      {"list 500 2 0", 3, 500, 2, 0},  // stored as they come, whatever the inlet
      {"list -1 -2 -3", 0, -1, -2, -3},
      {"list 300", 0, 300, -2, -3},  // the leading fields only
      {"list 1 2 3 4 5", 0, 1, 2, 3},
  };
  for (const Case& c : cases) {
    h.send(f, c.inlet, c.message);
    EXPECT_EQ(r->frequency, c.frequency) << c.message << " into " << c.inlet;
    EXPECT_EQ(r->gain, c.gain) << c.message << " into " << c.inlet;
    EXPECT_EQ(r->q, c.q) << c.message << " into " << c.inlet;
  }
  // A NaN compares below no bound and is stored as it is.
  h.send_float(f, 0, nan_f);
  h.send_float(f, 4, nan_f);
  EXPECT_TRUE(std::isnan(r->frequency));
  EXPECT_TRUE(std::isnan(r->q));

  r->countdown = 17;
  h.send(f, 0, "resamp 5");
  EXPECT_EQ(r->resamp_interval, 5);
  EXPECT_EQ(r->countdown, 0);
  r->countdown = 3;
  h.send(f, 2, "resamp");
  EXPECT_EQ(r->resamp_interval, 0);
  EXPECT_EQ(r->countdown, 0);
  EXPECT_EQ(r->filter_mode, fc::lowpass);
  EXPECT_TRUE(h.console_since_start().empty());
}

// Without parameter signals every sample carries the coefficients of the record's parameters,
// for every type and every resampling interval.
TEST(Filtercoeff, FixedParametersEveryType) {
  for (int interval : {0, 1}) {
    Harness h(48000, 16);
    auto* f = h.create("dp.filtercoeff~ off " + std::to_string(interval));
    h.send(f, 0, "list 1234.5 1.7 0.6");
    for (int type = 0; type < fc::type_count; ++type) {
      h.send(f, 0, type_names[type]);
      h.clear_outputs();
      h.run(32);
      const std::vector<float> want =
          outlet_values(fc::compute(type, double(1234.5f), double(1.7f), double(0.6f), 48000));
      for (size_t i = 0; i < 32; ++i) {
        ASSERT_TRUE(same_bits(written_at(h, f, i), want)) << type_names[type] << " sample " << i;
      }
    }
    EXPECT_EQ(record_of(f)->countdown, 0);
  }
}

// Recomputations seen from outside: the frequency signal is 100 + k at sample k, so the
// coefficients written at sample k name the sample j they were computed from.
std::vector<int> source_samples(Harness& h, Instance* f, int samples, double rate) {
  std::vector<std::vector<float>> candidates;
  for (int j = 0; j < samples; ++j) {
    candidates.push_back(outlet_values(fc::compute(fc::lowpass, 100.0 + j, 1, 1, rate)));
  }
  std::vector<int> sources;
  for (int k = 0; k < samples; ++k) {
    const std::vector<float> got = written_at(h, f, k);
    int found = -1;
    for (int j = 0; j < samples && found < 0; ++j) {
      if (same_bits(got, candidates[j])) found = j;
    }
    sources.push_back(found);
  }
  return sources;
}

std::vector<float> frequency_ramp(int samples) {
  std::vector<float> ramp;
  for (int k = 0; k < samples; ++k) ramp.push_back(100.0f + static_cast<float>(k));
  return ramp;
}

TEST(Filtercoeff, ResamplingIntervalTwoAtVectorSizeFour) {
  Harness h(44100, 4);
  auto* f = h.create("dp.filtercoeff~ lowpass 2");
  h.signal(f, 0, frequency_ramp(16));
  h.run(16);
  const std::vector<int> sources = source_samples(h, f, 16, 44100);
  std::vector<std::vector<int>> recomputed(4);
  for (int k = 0; k < 16; ++k) {
    if (sources[k] == k) recomputed[k / 4].push_back(k % 4);
  }
  EXPECT_EQ(recomputed, (std::vector<std::vector<int>>{{0, 3}, {2}, {1}, {0, 3}}));
  // Samples before a vector's first recomputation carry the values sampled last.
  EXPECT_EQ(sources[4], 3);
  EXPECT_EQ(sources[8], 6);
}

// Once per vector (interval 0, or n + 1 and above): sample 0 of each vector. Otherwise every
// interval + 1 samples from the first, across vector boundaries.
TEST(Filtercoeff, RecomputationScheduleAcrossVectors) {
  struct Case {
    int vector_size, interval, period;
  };
  const Case cases[] = {{4, 0, 4}, {4, 5, 4},    {4, 1000, 4}, {4, INT32_MAX, 4},
                        {4, 1, 2}, {4, 3, 4},    {4, 4, 5},    {8, 7, 8},
                        {8, 8, 9}, {8, 9, 8},    {1, 0, 1},    {1, 1, 2},
                        {1, 2, 1}, {64, 10, 11}, {3, 2, 3},    {5, 3, 4}};
  for (const Case& c : cases) {
    const int samples = 6 * std::max(c.vector_size, c.period);
    Harness h(44100, c.vector_size);
    h.set_in_place(c.vector_size % 2 == 0);
    auto* f = h.create("dp.filtercoeff~ lowpass " + std::to_string(c.interval));
    h.signal(f, 0, frequency_ramp(samples));
    h.run(samples);
    const std::vector<int> sources = source_samples(h, f, samples, 44100);
    for (int k = 0; k < samples; ++k) {
      ASSERT_EQ(sources[k], k / c.period * c.period)
          << "vector size " << c.vector_size << ", interval " << c.interval << ", sample " << k;
    }
  }
}

// A parameter signal that is NaN or infinite at a recomputation moves nothing on the schedule
// where the schedule itself ends the hold: a positive interval recomputes within one interval
// anyway, and a parameter the type ignores (a lowpass's gain) or that still designs finite
// coefficients (an infinite Q) leaves the hold of a negative interval alone. The countdown after
// every vector is the one a run of finite parameters leaves; only non-finite coefficients held
// by a negative interval are sampled again at the next vector's start.
TEST(Filtercoeff, NonFiniteParametersKeepTheSchedule) {
  constexpr float inf_f = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    int interval;
    int inlet;  // 0 frequency, 2 gain, 4 Q
    float value;
    int at;  // the sample that takes the value
    bool resampled;  // whether the next vector recomputes at its first sample
  };
  const Case cases[] = {
      {"NaN frequency at a recomputation", 2, 0, nan_f, 3, false},
      {"NaN frequency between recomputations", 2, 0, nan_f, 4, false},
      {"infinite gain, which a lowpass ignores", 2, 2, inf_f, 0, false},
      {"infinite Q", 2, 4, inf_f, 0, false},
      {"infinite gain, held for good", -1, 2, inf_f, 0, false},
      {"infinite Q, held for good", -1, 4, inf_f, 0, false},
      {"NaN frequency, held for good", -1, 0, nan_f, 0, true},
  };
  constexpr int kVector = 4, kVectors = 6, kSamples = kVector * kVectors;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Harness h(44100, kVector), finite(44100, kVector);
    auto* f = h.create("dp.filtercoeff~ lowpass " + std::to_string(c.interval));
    auto* twin = finite.create("dp.filtercoeff~ lowpass " + std::to_string(c.interval));
    std::vector<float> frequency = frequency_ramp(kSamples), parameter(kSamples, 1.0f);
    std::vector<float>& changed = c.inlet == 0 ? frequency : parameter;
    const std::vector<float> finite_values = changed;
    changed[c.at] = c.value;
    h.signal(f, 0, frequency);
    finite.signal(twin, 0, c.inlet == 0 ? finite_values : frequency);
    if (c.inlet != 0) {
      h.signal(f, c.inlet, parameter);
      finite.signal(twin, c.inlet, std::vector<float>(kSamples, 1.0f));
    }
    // Sampled again, the schedule runs one vector behind the finite one's.
    std::vector<int32_t> twin_countdowns;
    for (int v = 0; v < kVectors; ++v) {
      h.run(kVector);
      finite.run(kVector);
      twin_countdowns.push_back(record_of(twin)->countdown);
      const int32_t expected =
          !c.resampled ? twin_countdowns[v] : v == 0 ? 0 : twin_countdowns[v - 1];
      EXPECT_EQ(record_of(f)->countdown, expected) << "after vector " << v;
    }
    // The coefficients are finite again within one vector after the last non-finite sample.
    for (int k = c.at + kVector + 1; k < kSamples; ++k)
      for (int o = 0; o < 10; ++o) ASSERT_TRUE(std::isfinite(h.output(f, o).at(k))) << k;
  }
}

TEST(Filtercoeff, ResampRestartsTheCountdownAndNegativeIntervalsHold) {
  {
    Harness h(44100, 4);
    auto* f = h.create("dp.filtercoeff~ lowpass 2");
    h.signal(f, 0, frequency_ramp(12));
    h.run(4);  // recomputes at 0 and 3; the next would be at 6
    h.send(f, 0, "resamp 2");
    h.run(8);
    const std::vector<int> sources = source_samples(h, f, 12, 44100);
    EXPECT_EQ(sources, (std::vector<int>{0, 0, 0, 3, 4, 4, 4, 7, 7, 7, 10, 10}));
  }
  {
    // One recomputation at the countdown's zero, then the countdown moves away from it.
    Harness h(44100, 4);
    auto* f = h.create("dp.filtercoeff~ lowpass -1");
    h.signal(f, 0, frequency_ramp(12));
    h.run(12);
    const std::vector<int> sources = source_samples(h, f, 12, 44100);
    EXPECT_EQ(sources, std::vector<int>(12, 0));
    EXPECT_EQ(record_of(f)->countdown, -12);
    EXPECT_EQ(record_of(f)->frequency, 100.0);
  }
  {
    // Through the most negative value the countdown wraps to the most positive one.
    Harness h(44100, 4);
    auto* f = h.create("dp.filtercoeff~ lowpass -5");
    h.constant(f, 0, 500.0f);
    record_of(f)->countdown = INT32_MIN + 1;
    h.run(4);
    EXPECT_EQ(record_of(f)->countdown, INT32_MAX - 2);
    EXPECT_EQ(record_of(f)->frequency, 1000.0);  // never sampled
  }
}

// Whichever parameters have signals, each coefficient set equals the function's result for the
// values current at that sample: the second form (for a q or gain signal) at recomputations of
// the resampling regime, the first form once per vector and for the samples a resampling vector
// carries before its first recomputation (interval 3 at vector size 6: samples 6 and 7). The
// signals fall below their bounds at samples 0, 12 and 24, which every interval here samples;
// the bounded value is used and kept in the record.
TEST(Filtercoeff, SignalParametersMatchTheCoefficientFunction) {
  const int vector_size = 6;
  const int samples = 36;
  std::vector<float> frequency, gain, q;
  for (int k = 0; k < samples; ++k) {
    frequency.push_back(k == 0 ? -30.0f : 300.0f + 37.0f * static_cast<float>(k));
    gain.push_back(k == 12 ? -1.0f : 0.5f + 0.125f * static_cast<float>(k));
    q.push_back(k == 24 ? -1.0f : 0.4f + 0.05f * static_cast<float>(k));
  }
  const std::vector<float> hires(samples, 1e-6f);  // a hi-res half on every connected pair
  const double rate = 44100;
  for (int type : {fc::peaknotch, fc::lowshelf, fc::gainbpass, fc::highpass}) {
    for (int subset = 1; subset < 8; ++subset) {
      for (int interval : {0, 1, 2, 3}) {
        Harness h(rate, vector_size);
        auto* f = h.create(std::string("dp.filtercoeff~ ") + type_names[type] + " " +
                           std::to_string(interval));
        const bool with_frequency = subset & 1, with_gain = subset & 2, with_q = subset & 4;
        if (with_frequency) {
          h.signal(f, 0, frequency);
          h.signal(f, 1, hires);
        }
        if (with_gain) {
          h.signal(f, 2, gain);
          h.signal(f, 3, hires);
        }
        if (with_q) {
          h.signal(f, 4, q);
          h.signal(f, 5, hires);
        }
        h.run(samples);
        const bool resampling = interval != 0;
        double cf = 1000, cg = 1, cq = 1;  // the record's parameters at creation
        fc::Coefficients held{};
        for (int k = 0; k < samples; ++k) {
          const bool vector_start = k % vector_size == 0;
          // A vector starts from the record's parameters, in the first form.
          if (vector_start) held = fc::compute(type, cf, cg, cq, rate);
          const bool recompute = resampling ? k % (interval + 1) == 0 : vector_start;
          if (recompute) {
            const auto joined = [&](const std::vector<float>& v) {
              return static_cast<double>(hires[k]) + v[k];
            };
            if (with_frequency) cf = std::max(joined(frequency), 0.0);
            if (with_gain) cg = std::max(joined(gain), 0.0);
            if (with_q) cq = std::max(joined(q), 1e-09);
            const fc::SignalParameters form =
                resampling ? fc::SignalParameters{with_q, with_gain} : fc::SignalParameters{};
            held = fc::compute(type, cf, cg, cq, rate, form);
          }
          ASSERT_TRUE(same_bits(written_at(h, f, k), outlet_values(held)))
              << type_names[type] << ", subset " << subset << ", interval " << interval
              << ", sample " << k;
        }
        const Record* r = record_of(f);
        EXPECT_EQ(r->frequency, cf);
        EXPECT_EQ(r->gain, cg);
        EXPECT_EQ(r->q, cq);
      }
    }
  }
}

// Each computation's form, seen at a signal value where the two forms differ even in the
// float32 halves of the pairs (the last-bit difference of a double mostly vanishes in the
// rounding of the hi-res half): at vector size 4 and interval 2 the recomputations at samples 0,
// 3 and 6 take the second form, samples 4 and 5 (before the second vector's first
// recomputation) carry the first form of the value sampled at 3, and once per vector every
// sample carries the first form.
TEST(Filtercoeff, FormOfEachComputation) {
  struct Case {
    int type;
    bool q_signal;  // otherwise a gain signal
  };
  const Case cases[] = {{fc::peaknotch, true},
                        {fc::gainbpass, true},
                        {fc::lowshelf, false},
                        {fc::highshelf, true},
                        {fc::highshelf, false}};
  const double rate = 44100;
  const double fixed_gain = double(1.5f), fixed_q = double(0.7f);  // as the float messages give
  for (const Case& c : cases) {
    const auto design = [&](double value, fc::SignalParameters form) {
      return outlet_values(fc::compute(c.type, 1000, c.q_signal ? fixed_gain : value,
                                       c.q_signal ? value : fixed_q, rate, form));
    };
    const fc::SignalParameters second_form{c.q_signal, !c.q_signal};
    float value = 0;
    for (int i = 0; i < 4000 && value == 0; ++i) {
      const float candidate = 0.5f + 0.001f * static_cast<float>(i);
      if (!same_bits(design(candidate, {}), design(candidate, second_form))) value = candidate;
    }
    ASSERT_NE(value, 0.0f) << type_names[c.type];
    const std::vector<float> first = design(value, {}), second = design(value, second_form);
    for (int interval : {2, 0}) {
      Harness h(rate, 4);
      auto* f = h.create(std::string("dp.filtercoeff~ ") + type_names[c.type] + " " +
                         std::to_string(interval));
      h.send(f, 2, "float 1.5");
      h.send(f, 4, "float 0.7");
      h.constant(f, c.q_signal ? 4 : 2, value);
      h.run(8);
      const std::string what = std::string(type_names[c.type]) +
                               (c.q_signal ? ", q signal" : ", gain signal") + ", interval " +
                               std::to_string(interval);
      for (size_t k = 0; k < 8; ++k) {
        const bool second_expected = interval != 0 && (k < 4 || k >= 6);
        EXPECT_TRUE(same_bits(written_at(h, f, k), second_expected ? second : first))
            << what << ", sample " << k;
      }
    }
  }
}

// In the resampling regime the bandpass types cap a Q signal at half the sample rate (used and
// stored); once per vector, and for the other types, the Q signal is used as it is.
TEST(Filtercoeff, BandpassQSignalCappedAtHalfTheSampleRate) {
  struct Case {
    int type, interval;
    double expected_q;
  };
  const Case cases[] = {{fc::bandpass, 1, 22050}, {fc::gainbpass, 3, 22050},
                        {fc::bandpass, 0, 30000}, {fc::gainbpass, 0, 30000},
                        {fc::lowpass, 1, 30000},  {fc::bandstop, 1, 30000}};
  for (const Case& c : cases) {
    Harness h(44100, 4);
    auto* f = h.create(std::string("dp.filtercoeff~ ") + type_names[c.type] + " " +
                       std::to_string(c.interval));
    h.constant(f, 4, 30000.0f);
    h.run(8);
    EXPECT_EQ(record_of(f)->q, c.expected_q) << type_names[c.type] << " " << c.interval;
    const fc::SignalParameters form = {c.interval != 0, false};
    EXPECT_TRUE(same_bits(written_at(h, f, 7),
                          outlet_values(fc::compute(c.type, 1000, 1, c.expected_q, 44100, form))))
        << type_names[c.type] << " " << c.interval;
  }
}

// Only a plain parameter inlet's connection counts; a signal on a hi-res inlet alone is never
// read, even while another parameter has a signal.
TEST(Filtercoeff, HiResParameterInletAloneIsNotRead) {
  for (int interval : {0, 1}) {
    Harness h(44100, 4);
    auto* f = h.create("dp.filtercoeff~ peaknotch " + std::to_string(interval));
    h.constant(f, 1, 5000.0f);  // hi-res frequency alone
    h.constant(f, 3, 3.0f);     // hi-res gain alone
    h.constant(f, 4, 2.0f);     // plain q: the signal routine runs
    h.run(8);
    const Record* r = record_of(f);
    EXPECT_EQ(r->frequency, 1000.0);
    EXPECT_EQ(r->gain, 1.0);
    EXPECT_EQ(r->q, 2.0);
  }
}

// "off" outputs the plain wire in both regimes; once per vector it still samples its parameter
// signals, while resampling it samples nothing and its countdown stands still.
TEST(Filtercoeff, OffWithParameterSignals) {
  for (int interval : {0, 1}) {
    Harness h(44100, 4);
    auto* f = h.create("dp.filtercoeff~ off " + std::to_string(interval));
    h.constant(f, 0, 555.0f);
    h.constant(f, 4, 3.0f);
    record_of(f)->countdown = 2;
    h.run(8);
    for (size_t i = 0; i < 8; ++i) {
      EXPECT_TRUE(same_bits(written_at(h, f, i), {1, 0, 0, 0, 0, 0, 0, 0, 0, 0})) << i;
    }
    const Record* r = record_of(f);
    EXPECT_EQ(r->frequency, interval == 0 ? 555.0 : 1000.0);
    EXPECT_EQ(r->q, interval == 0 ? 3.0 : 1.0);
    EXPECT_EQ(r->countdown, 2);
  }
}

TEST(Filtercoeff, DisabledWritesNothingAndTheCountdownStands) {
  for (bool with_signal : {false, true}) {
    Harness h(44100, 4);
    h.set_marker(-3.0f);
    auto* f = h.create("dp.filtercoeff~ lowpass 2");
    if (with_signal) h.signal(f, 0, frequency_ramp(16));
    h.run(4);
    Record* r = record_of(f);
    const int32_t countdown = r->countdown;
    const double frequency = r->frequency;
    h.set_disabled(f, true);
    h.run(8);
    for (int o = 0; o < 10; ++o) {
      for (size_t i = 4; i < 12; ++i) EXPECT_EQ(h.output(f, o)[i], -3.0f);
    }
    EXPECT_EQ(r->countdown, countdown);
    EXPECT_EQ(r->frequency, frequency);
  }
}

// After its signal is disconnected, the frequency last taken from it stays in force. The signal
// comes from a dp.biquad~ passing its input (a0 = 1).
TEST(Filtercoeff, LastSignalValueStaysAfterDisconnect) {
  Harness h(44100, 4);
  auto* source = h.create("dp.biquad~ 1");
  auto* f = h.create("dp.filtercoeff~ lowpass");
  h.signal(source, 0, {-20, 300, 300, 300, 2000, 2500, 3000, 3500});
  h.connect(source, 0, f, 0);
  h.connect(source, 1, f, 1);
  h.run(8);
  EXPECT_EQ(record_of(f)->frequency, 2000.0);
  ASSERT_TRUE(h.graph().disconnect(source, 0, f, 0));
  ASSERT_TRUE(h.graph().disconnect(source, 1, f, 1));
  h.rebuild();
  h.run(4);
  EXPECT_TRUE(
      same_bits(written_at(h, f, 8), outlet_values(fc::compute(fc::lowpass, 2000, 1, 1, 44100))));
}

// ---- dp.filtercoeff~ into dp.biquad~ ----------------------------------------------------------

struct Pair {
  Instance* coefficients;
  Instance* filter;
};

// Outlets 0 to 9 of dp.filtercoeff~ into inlets 2 to 11 of dp.biquad~; with plain_only, the five
// plain halves alone (the hi-res coefficient inlets read zeros).
Pair patch_pair(Harness& h, const std::string& design, bool plain_only = false) {
  Pair p{h.create("dp.filtercoeff~ " + design), h.create("dp.biquad~")};
  for (int o = 0; o < 10; ++o) {
    if (!plain_only || o % 2 == 0) h.connect(p.coefficients, o, p.filter, 2 + o);
  }
  return p;
}

// Direct form I in double with the object's flush, on coefficients given per sample.
struct ReferenceFilter {
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  double step(double x, const fc::Coefficients& c) {
    double y = c.a0 * x + c.a1 * x1 + c.a2 * x2 - c.b1 * y1 - c.b2 * y2;
    if (!(std::fabs(y) >= 0x1p-1021 && std::fabs(y) < 0x1p1023)) y = 0.0;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};

double through_pair(double v) {
  const dp::test::Pair p = split_pair(v);
  return static_cast<double>(p.hires) + p.plain;
}

// A sweep of the frequency signal, recomputed every 3 samples, filtering a sawtooth: the biquad
// output equals, bit for bit, a double filter run on the designed coefficients as they arrive
// through the pairs.
TEST(FiltercoeffIntoBiquad, SweepMatchesTheReferenceFilter) {
  const int samples = 2048;
  const double rate = 48000;
  for (bool in_place : {false, true}) {
    Harness h(rate, 128);
    h.set_in_place(in_place);
    Pair p = patch_pair(h, "peaknotch 2");
    h.send(p.coefficients, 2, "float 2.5");
    h.send(p.coefficients, 4, "float 3");
    std::vector<float> sweep, input;
    for (int k = 0; k < samples; ++k) {
      sweep.push_back(200.0f * std::pow(1.002f, static_cast<float>(k)));
      input.push_back(static_cast<float>((k % 37) / 18.5 - 1.0));
    }
    h.signal(p.coefficients, 0, sweep);
    h.signal(p.filter, 0, input);
    h.run(samples);
    ReferenceFilter reference;
    fc::Coefficients held{};
    const std::vector<double> out = h.joined(p.filter, 0);
    for (int k = 0; k < samples; ++k) {
      if (k % 3 == 0) {
        const fc::Coefficients c = fc::compute(fc::peaknotch, sweep[k], 2.5, 3, rate);
        held = {through_pair(c.a0), through_pair(c.a1), through_pair(c.a2), through_pair(c.b1),
                through_pair(c.b2)};
      }
      const double y = reference.step(input[k], held);
      ASSERT_EQ(bits(out[k]), bits(through_pair(y))) << "in place " << in_place << ", sample " << k;
    }
  }
}

// The 20 Hz lowpass at 48 kHz: its feedback coefficients lie within 7e-6 of the edge of
// stability, so the DC gain (a0 + a1 + a2) / (1 + b1 + b2) divides by a tiny number. With the
// hi-res pairs the biquad's step response stays within 1e-8 of a double filter with unrounded
// coefficients; with float32 coefficients alone it is off by far more than 1e-3.
TEST(FiltercoeffIntoBiquad, LowpassAt20HzKeepsItsDcGainThroughThePairs) {
  const double rate = 48000;
  const int samples = 48000;  // one second of a unit step
  double errors[2] = {0, 0};
  double final_values[2] = {0, 0};
  for (bool plain_only : {false, true}) {
    Harness h(rate, 480);
    Pair p = patch_pair(h, "lowpass", plain_only);
    h.send(p.coefficients, 0, "float 20");
    h.send(p.coefficients, 4, "float 0.7071");
    h.constant(p.filter, 0, 1.0f);
    h.run(samples);
    const Record* r = record_of(p.coefficients);
    const fc::Coefficients exact = fc::compute(fc::lowpass, r->frequency, r->gain, r->q, rate);
    if (!plain_only) {
      // The DC gain of the coefficients as the biquad receives them.
      const double gain =
          (through_pair(exact.a0) + through_pair(exact.a1) + through_pair(exact.a2)) /
          (1.0 + through_pair(exact.b1) + through_pair(exact.b2));
      EXPECT_NEAR(gain, 1.0, 1e-8);
      const auto* b = reinterpret_cast<const dp::biquad::Record*>(p.filter->record);
      EXPECT_NE(b->coefficient_connected[0], 0);
    }
    ReferenceFilter reference;
    const std::vector<double> out = h.joined(p.filter, 0);
    ASSERT_EQ(out.size(), static_cast<size_t>(samples));
    for (int k = 0; k < samples; ++k) {
      errors[plain_only] =
          std::max(errors[plain_only], std::fabs(out[k] - reference.step(1.0, exact)));
    }
    final_values[plain_only] = out.back();
  }
  std::printf(
      "20 Hz lowpass at 48 kHz, one second of a unit step:\n"
      "  hi-res coefficient pairs: largest difference from the double filter %.3g, "
      "final value 1 %+.3g\n"
      "  float32 coefficients:     largest difference from the double filter %.3g, "
      "final value 1 %+.3g\n",
      errors[0], final_values[0] - 1.0, errors[1], final_values[1] - 1.0);
  EXPECT_LE(errors[0], 1e-8);
  // After a second the step response has settled (time constant about 11 ms): its last value
  // is the DC gain.
  EXPECT_NEAR(final_values[0], 1.0, 1e-8);
  EXPECT_GT(errors[1], 1e-3);
}

}  // namespace
