// The instruction-set clones of the buffer objects' perform routines (x86-64-v4, v3 and the
// baseline, each called directly, v4 and v3 only where the processor has them) give the same
// bits on the same inputs, at vector sizes 1, 3, 8, 16, 64 and 127, with separate vectors and with
// every outlet on the vector of the inlet of its number. Inputs cover the holds of every
// routine: positions below and beyond the buffer, halves, hi-res halves, NaN and infinities.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "buffers.h"
#include "clones.h"
#include "harness/harness.h"
#include "harness/test_buffers.h"
#include "index.h"
#include "play.h"
#include "poke.h"
#include "wave.h"

namespace {

using dp::test::bits;
using dp::test::Harness;
using dp::test::make_counting_buffer;
using dp::test::Pair;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr int kFrames = 37;

enum class Kind { kIndex, kPlay, kWave, kPoke };

struct Variant {
  const char* name;
  Kind kind;
  int outlets;   // 0 for dp.poke~
  int channels;  // of the buffer
  t_perfroutine v4, v3, baseline;
};

#define DP_CLONES(name) name##_v4, name##_v3, name##_baseline

const std::vector<Variant> variants = {
    {"index, mono", Kind::kIndex, 1, 1, DP_CLONES(dp::index::perform_signal)},
    {"index, channel 2 of 4", Kind::kIndex, 1, 4, DP_CLONES(dp::index::perform_signal)},
    {"play, one outlet, stereo", Kind::kPlay, 1, 2, DP_CLONES(dp::play::perform_one_outlet)},
    {"play, two outlets, 4 channels", Kind::kPlay, 2, 4, DP_CLONES(dp::play::perform_two_outlets)},
    {"play, four outlets, 4 channels", Kind::kPlay, 4, 4,
     DP_CLONES(dp::play::perform_four_outlets)},
    {"play, four outlets, mono", Kind::kPlay, 4, 1, DP_CLONES(dp::play::perform_four_outlets)},
    {"wave, one outlet, mono", Kind::kWave, 1, 1, DP_CLONES(dp::wave::perform_one_outlet)},
    {"wave, two outlets, stereo", Kind::kWave, 2, 2, DP_CLONES(dp::wave::perform_two_outlets)},
    {"wave, four outlets, 4 channels", Kind::kWave, 4, 4,
     DP_CLONES(dp::wave::perform_four_outlets)},
    {"poke, channel 2 of 2", Kind::kPoke, 0, 2, DP_CLONES(dp::poke::perform_signal_index)},
};

// Positions of one vector in the unit of the routine (frames, ms at one frame per ms, or a
// 0-to-1 table position): mostly inside the buffer, the rest just outside it, at halves, with
// a hi-res half, or NaN and infinite. play's range-test sample, the second-to-last, stays
// inside, so that the vector plays.
struct Inputs {
  std::vector<float> plain, hires, values;
};

Inputs inputs_for(Kind kind, int n, unsigned seed) {
  std::mt19937 random(seed);
  const double span = kind == Kind::kWave ? 1.0 : kFrames;
  std::uniform_real_distribution<double> inside(0.0, span);
  std::uniform_real_distribution<double> around(-0.25 * span, 1.25 * span);
  const float specials[] = {kNaN, kInf, -kInf, 1e30f, -1e30f, 3e9f, 0.5f, 2.5f, -0.5f};
  Inputs in;
  for (int i = 0; i < n; ++i) {
    const int pick = static_cast<int>(random() % 8);
    double v = pick < 4 ? inside(random) : around(random);
    if (kind != Kind::kWave && pick == 4) v = std::floor(v) + 0.5;
    const Pair p = dp::test::split_pair(v);
    float plain = p.plain, hires = pick == 5 ? p.hires : 0.0f;
    if (pick == 6) plain = specials[random() % 9];
    if (kind == Kind::kPlay && i == (n >= 2 ? n - 2 : 0)) {
      plain = static_cast<float>(0.9 * inside(random));  // below the last frame
      hires = 0.0f;
    }
    in.plain.push_back(plain);
    in.hires.push_back(hires);
    in.values.push_back(static_cast<float>(i) + 0.25f);
  }
  return in;
}

// What one call gives: every outlet vector and the buffer's samples.
struct Result {
  std::vector<std::vector<float>> outlets;
  std::vector<float> buffer;
};

class BufferClones : public ::testing::Test {
 protected:
  void SetUp() override {
    dp::poke::intern_symbols();
    for (int channels : {1, 2, 4}) {
      const std::string name = "clones_" + std::to_string(channels);
      buffers_[channels] = make_counting_buffer(h_, name, kFrames, channels, 1000);
      originals_[channels].assign(buffers_[channels]->b_samples,
                                  buffers_[channels]->b_samples + kFrames * channels);
    }
  }

  // Calls `routine` of the variant once on a fresh record and a fresh copy of the buffer.
  Result call(const Variant& v, t_perfroutine routine, const Inputs& in, bool in_place) {
    t_buffer* b = buffers_[v.channels];
    std::memcpy(b->b_samples, originals_[v.channels].data(),
                originals_[v.channels].size() * sizeof(float));
    t_symbol* name = gensym(("clones_" + std::to_string(v.channels)).c_str());
    const auto n = static_cast<t_int>(in.plain.size());
    // Copies of the inputs, which the routine may overwrite in place; wave's start signal (5 ms)
    // and end signal (unconnected).
    std::vector<std::vector<float>> vectors = {in.plain, in.hires, in.values,
                                               std::vector<float>(in.plain.size(), 5.0f),
                                               std::vector<float>(in.plain.size(), 0.0f)};
    float* plain = vectors[0].data();
    float* hires = vectors[1].data();
    float* values = vectors[2].data();
    float* start = vectors[3].data();
    float* end = vectors[4].data();
    // Outlet j shares the vector of inlet j in place (where there is one).
    std::vector<std::vector<float>> separate(4, std::vector<float>(in.plain.size(), 7.0f));
    float* inlets[] = {plain, hires, start, end};
    float* out[4];
    const int signal_inlets = v.kind == Kind::kWave ? 4 : 2;
    for (int j = 0; j < 4; ++j)
      out[j] = in_place && j < signal_inlets ? inlets[j] : separate[static_cast<size_t>(j)].data();
    auto vec = [](float* p) { return reinterpret_cast<t_int>(p); };

    dp::index::Record ix{};
    dp::play::Record pl{};
    dp::wave::Record wv{};
    dp::poke::Record pk{};
    std::vector<t_int> w = {0};
    switch (v.kind) {
      case Kind::kIndex:
        ix.buffer_name = name;
        ix.buffer = b;
        ix.channel_index = 1;
        w.insert(w.end(), {reinterpret_cast<t_int>(&ix), vec(plain), vec(hires), vec(out[0]), n});
        break;
      case Kind::kPlay:
        pl.buffer_name = name;
        pl.buffer = b;
        pl.channel_count = v.outlets;
        w.insert(w.end(), {vec(plain), vec(hires)});
        for (int j = 0; j < v.outlets; ++j) w.push_back(vec(out[j]));
        w.insert(w.end(), {reinterpret_cast<t_int>(&pl), n});
        break;
      case Kind::kWave:
        // The start by signal differs from the stored one: the routine computes the table.
        wv.buffer_name = name;
        wv.buffer = b;
        wv.start_time = 3.0f;
        wv.end_time = 30.0f;
        wv.channel_count = v.outlets;
        wv.start_connected = 1;
        dp::wave::compute_table(&wv, b);
        w.insert(w.end(), {vec(plain), vec(hires)});
        for (int j = 0; j < v.outlets; ++j) w.push_back(vec(out[j]));
        w.insert(w.end(), {reinterpret_cast<t_int>(&wv), vec(start), vec(end), n});
        break;
      case Kind::kPoke:
        pk.buffer_name = name;
        pk.channel = 2;
        pk.index = -1;
        w.insert(w.end(), {reinterpret_cast<t_int>(&pk), vec(values), vec(plain), vec(hires), n});
        break;
    }
    EXPECT_EQ(routine(w.data()), w.data() + w.size());
    EXPECT_EQ(b->b_inuse.load(), 0);
    Result r;
    for (int j = 0; j < v.outlets; ++j) r.outlets.emplace_back(out[j], out[j] + n);
    r.buffer.assign(b->b_samples, b->b_samples + kFrames * v.channels);
    return r;
  }

  Harness h_;
  t_buffer* buffers_[5] = {};
  std::vector<float> originals_[5];
};

void expect_same_bits(const Result& a, const Result& b, const char* what) {
  ASSERT_EQ(a.outlets.size(), b.outlets.size());
  for (size_t j = 0; j < a.outlets.size(); ++j)
    for (size_t i = 0; i < a.outlets[j].size(); ++i)
      ASSERT_EQ(bits(a.outlets[j][i]), bits(b.outlets[j][i]))
          << what << ": outlet " << j << " sample " << i;
  for (size_t e = 0; e < a.buffer.size(); ++e)
    ASSERT_EQ(bits(a.buffer[e]), bits(b.buffer[e])) << what << ": buffer element " << e;
}

TEST_F(BufferClones, EveryCloneGivesTheBaselinesBitsSeparateAndInPlace) {
  for (const Variant& v : variants) {
    for (const int n : {1, 3, 8, 16, 64, 127}) {
      for (unsigned seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE(std::string(v.name) + ", n " + std::to_string(n) + ", seed " +
                     std::to_string(seed));
        const Inputs in = inputs_for(v.kind, n, seed);
        const Result reference = call(v, v.baseline, in, false);
        // The inputs reach the loops: something is read (or written) on every vector.
        if (v.kind == Kind::kPoke) {
          EXPECT_NE(reference.buffer, std::vector<float>(originals_[v.channels]));
        } else {
          bool sounds = false;
          for (float s : reference.outlets[0]) sounds = sounds || s != 0.0f;
          EXPECT_TRUE(sounds);
        }
        if (v.kind != Kind::kPoke)
          expect_same_bits(call(v, v.baseline, in, true), reference, "in place");
        if (dp::isa_level >= 3) {
          expect_same_bits(call(v, v.v3, in, false), reference, "v3");
          if (v.kind != Kind::kPoke)
            expect_same_bits(call(v, v.v3, in, true), reference, "v3 in place");
        }
        if (dp::isa_level >= 4) {
          expect_same_bits(call(v, v.v4, in, false), reference, "v4");
          if (v.kind != Kind::kPoke)
            expect_same_bits(call(v, v.v4, in, true), reference, "v4 in place");
        }
      }
    }
  }
}

}  // namespace
