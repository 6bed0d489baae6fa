// dp.play~: the float32 cubic weights, the frame read at a time, the range test on the
// second-to-last sample, windows past the last frame, channel mapping, outlet counts, the
// lookup and its console line, the float message and the in-use count.
#include "play.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "buffers.h"
#include "harness/expect.h"
#include "harness/harness.h"
#include "harness/test_buffers.h"

namespace {

using dp::play::Weights;
using dp::play::weights_for;
using dp::test::bits;
using dp::test::Harness;
using dp::test::lines_with;
using dp::test::make_buffer;
using dp::test::make_counting_buffer;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The buffers count (element e holds e + 1: a straight line that the cubic reproduces) at one
// frame per ms, so that times are frame positions.
constexpr int kFramesPerSecond = 1000;

// What the routine computes for one channel at the window of frames f0 .. f3.
float cubic_at(const t_buffer* b, double pos, int f0, int f1, int f2, int f3) {
  const int frame = static_cast<int>(pos);
  const Weights q = weights_for(static_cast<float>(pos - frame));
  const float* s = b->b_samples;
  return static_cast<float>(
      ((static_cast<double>(q.q0) * s[f0] + static_cast<double>(q.q1) * s[f1]) +
       static_cast<double>(q.q2) * s[f2]) +
      static_cast<double>(q.q3) * s[f3]);
}

std::vector<float> slice(const std::vector<float>& v, size_t from, size_t count) {
  return std::vector<float>(v.begin() + static_cast<long>(from),
                            v.begin() + static_cast<long>(from + count));
}

TEST(Play, WeightsAreFloat32WithTheSeventhDigitConstant) {
  const Weights at0 = weights_for(0.0f);
  EXPECT_EQ(bits(at0.q0), bits(-0.0f));
  EXPECT_EQ(bits(at0.q1), bits(1.0f));
  EXPECT_EQ(bits(at0.q2), bits(0.0f));
  EXPECT_EQ(bits(at0.q3), bits(-0.0f));
  // -1/6 would give exactly -0.0625 here; -0.1666667 gives -0.0625000125, rounded to float32.
  const Weights half = weights_for(0.5f);
  EXPECT_EQ(bits(half.q0), bits(static_cast<float>(-0.0625000125)));
  EXPECT_EQ(bits(half.q3), bits(static_cast<float>(-0.0625000125)));
  EXPECT_NE(bits(half.q0), bits(-0.0625f));
  EXPECT_EQ(bits(half.q1), bits(0.5625f));
  EXPECT_EQ(bits(half.q2), bits(0.5625f));
  EXPECT_LT(static_cast<double>(half.q0) + half.q1 + half.q2 + half.q3, 1.0);
  // Exact bits where a rounding left out (g or h kept in double), a float32 constant or -1/6
  // would change one of the weights: the fraction is stored as float32, each of u, v, w, g and
  // h is rounded, and each weight is rounded once from its bracketed double products.
  struct Golden {
    float d;
    uint32_t q0, q1, q2, q3;
  };
  const std::vector<Golden> golden = {
      {0.001f, 0xb9ae802a, 0x3f7fdf2b, 0x3a832332, 0xb92ec336},
      {0.002f, 0xba2e3d21, 0x3f7fbe34, 0x3b0333ec, 0xb9aec314},
      {0.014f, 0xbb95b899, 0x3f7e287e, 0x3c66f58c, 0xbb18e32d},
      {0.018f, 0xbbbf54db, 0x3f7d9d22, 0x3c94c25b, 0xbb448b59},
      {0.25f, 0xbd600003, 0x3f520000, 0x3e8c0000, 0xbd200002},
      {0.7f, 0xbd3a5e38, 0x3ea9ba5f, 0x3f460419, 0xbd73b64a},
      {0.999f, 0xb92ec2a1, 0x3a8322c2, 0x3f7fdf2a, 0xb9ae7f97},
  };
  for (const Golden& g : golden) {
    const Weights q = weights_for(g.d);
    EXPECT_EQ(bits(q.q0), g.q0) << g.d;
    EXPECT_EQ(bits(q.q1), g.q1) << g.d;
    EXPECT_EQ(bits(q.q2), g.q2) << g.d;
    EXPECT_EQ(bits(q.q3), g.q3) << g.d;
  }
  // Elsewhere they are the Lagrange cubic on -1, 0, 1, 2, to within the float32 roundings of
  // the factors and the 3e-8 by which the constant misses -1/6.
  for (float d : {0.1f, 0.25f, 0.7f, 0.999f}) {
    const Weights q = weights_for(d);
    const double e = d;
    EXPECT_NEAR(q.q0, -e * (e - 1) * (e - 2) / 6, 1e-6) << d;
    EXPECT_NEAR(q.q1, (e + 1) * (e - 1) * (e - 2) / 2, 1e-6) << d;
    EXPECT_NEAR(q.q2, -(e + 1) * e * (e - 2) / 2, 1e-6) << d;
    EXPECT_NEAR(q.q3, (e + 1) * e * (e - 1) / 6, 1e-6) << d;
  }
}

TEST(Play, TimeReadsOneFrameLaterThroughTheCubic) {
  for (bool in_place : {false, true}) {
    SCOPED_TRACE(in_place ? "in place" : "separate vectors");
    Harness h(44100, 4);
    h.set_in_place(in_place);
    t_buffer* b = make_counting_buffer(h, "pl_time", 100, 1, kFramesPerSecond);
    auto* x = h.create("dp.play~ pl_time");
    // 0 ms reads frame 1; 10.25 ms is the window 10 to 13 at d = 0.25, on the line through
    // frames 11 and 12; a NaN plays as 0 ms. The plain and hi-res halves add up.
    h.signal(x, 0, {0.0f, 10.25f, kNaN, 20.0f});
    h.signal(x, 1, {0.0f, 0.0f, 0.0f, 0.5f});
    h.run(4);
    const std::vector<float>& out = h.output(x, 0);
    EXPECT_EQ(bits(out[0]), bits(b->b_samples[1]));
    EXPECT_EQ(bits(out[1]), bits(cubic_at(b, 10.25, 10, 11, 12, 13)));
    EXPECT_NEAR(out[1], 12.25f, 1e-5) << "a line stays a line, but for the constant's 3e-8";
    EXPECT_EQ(bits(out[2]), bits(b->b_samples[1]));
    EXPECT_EQ(bits(out[3]), bits(cubic_at(b, 20.5, 20, 21, 22, 23)));
  }
}

TEST(Play, RangeTestSilencesWholeVectorsOnTheSecondToLastSample) {
  Harness h(44100, 4);
  h.set_marker(-7.0f);
  t_buffer* b = make_counting_buffer(h, "pl_range", 100, 1, kFramesPerSecond);
  auto* x = h.create("dp.play~ pl_range");
  h.signal(x, 0,
           {
               5,  6, 200,  7,    // test sample beyond the last frame: silent
               5,  6, 7,    8,    // its previous test sample was: silent too
               5,  6, 7,    8,    // plays
               5,  6, 7,    500,  // the last sample is not tested: plays, clamped to frame 99
               -1, 5, 6,    7,    // plays; -1 ms clamps to 0 and reads frame 1
               1,  2, -3,   4,    // test sample below 0: silent
               1,  2, 98.5, 4,    // inside, but the previous test sample was not: silent
           });
  h.run(28);
  const std::vector<float>& out = h.output(x, 0);
  EXPECT_EQ(slice(out, 0, 8), std::vector<float>(8, 0.0f));
  EXPECT_EQ(slice(out, 8, 4), (std::vector<float>{7, 8, 9, 10}));
  EXPECT_EQ(slice(out, 12, 4), (std::vector<float>{7, 8, 9, 100}));
  EXPECT_EQ(slice(out, 16, 4), (std::vector<float>{2, 7, 8, 9}));
  EXPECT_EQ(slice(out, 20, 4), std::vector<float>(4, 0.0f));
  EXPECT_EQ(slice(out, 24, 2), std::vector<float>(2, 0.0f)) << "previous test sample was -3";
  EXPECT_EQ(b->b_inuse.load(), 0);
}

TEST(Play, MillisecondsBecomeFramesAtTheBuffersFloat32Rate) {
  // 44.1 samples per ms is 44.09999847 in float32: 1000 ms is frame position 44099.998, not
  // 44100, so the window starts at frame 44099 and the output is not frame 44101 exactly.
  Harness h(44100, 4);
  t_buffer* b = make_buffer(h, "pl_rate", 44200, 1);
  ASSERT_EQ(bits(b->b_msr), bits(44.1f));
  b->b_samples[44101] = 1.0f;
  auto* x = h.create("dp.play~ pl_rate");
  h.signal(x, 0, {1000, 1000, 1000, 1000});
  h.run(4);
  const double pos = 1000.0 * static_cast<double>(44.1f);
  ASSERT_EQ(static_cast<int>(pos), 44099);
  const float expected = cubic_at(b, pos, 44099, 44100, 44101, 44102);
  EXPECT_NE(expected, 1.0f);
  EXPECT_EQ(h.output(x, 0), std::vector<float>(4, expected));
}

TEST(Play, WindowsPastTheLastFrameReadTheLastFrame) {
  Harness h(44100, 4);
  t_buffer* b = make_counting_buffer(h, "pl_end", 8, 1, kFramesPerSecond);  // frames 0 to 7
  auto* x = h.create("dp.play~ pl_end");
  // Only 6.0 and 6.25 are tested; the infinities are held to the last frame and to 0.
  h.signal(x, 0, {4.5f, 5.5f, 6.0f, 6.9f, 0, -kInf, 6.25f, kInf});
  h.run(8);
  const std::vector<float>& out = h.output(x, 0);
  EXPECT_EQ(bits(out[0]), bits(cubic_at(b, 4.5, 4, 5, 6, 7)));
  EXPECT_EQ(bits(out[1]), bits(cubic_at(b, 5.5, 5, 6, 7, 7)));
  EXPECT_EQ(bits(out[2]), bits(b->b_samples[7]));
  EXPECT_EQ(bits(out[3]), bits(cubic_at(b, 6.9f, 6, 7, 7, 7)));
  EXPECT_EQ(bits(out[5]), bits(b->b_samples[1]));
  EXPECT_EQ(bits(out[6]), bits(cubic_at(b, 6.25, 6, 7, 7, 7)));
  EXPECT_EQ(bits(out[7]), bits(b->b_samples[7]));
}

TEST(Play, BuffersTooShortToPlayStaySilentWhateverTheTime) {
  struct Case {
    int frames;
    std::vector<float> time;
    float expected;
  };
  const std::vector<Case> cases = {
      {1, {0, 0, 0, 0}, 0.0f},  // F = 0: P >= F always
      {1, {0.5f, 0.5f, 0.5f, 0.5f}, 0.0f},
      // NaNs pass the range test; a one-frame buffer then plays its only frame.
      {1, {kNaN, kNaN, kNaN, kNaN}, 1.0f},
      {0, {0, 0, 0, 0}, 0.0f},
      {0, {kNaN, kNaN, kNaN, kNaN}, 0.0f},
      {2, {kNaN, kNaN, kNaN, kNaN}, 2.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.frames) + " frames, time " + std::to_string(c.time[0]));
    Harness h(44100, 4);
    h.set_marker(-7.0f);
    t_buffer* b = make_counting_buffer(h, "pl_short", c.frames, 1, kFramesPerSecond);
    auto* x = h.create("dp.play~ pl_short");
    std::vector<float> time = c.time;
    time.insert(time.end(), c.time.begin(), c.time.end());
    h.signal(x, 0, time);
    h.run(8);
    EXPECT_EQ(slice(h.output(x, 0), 4, 4), std::vector<float>(4, c.expected));
    EXPECT_EQ(b->b_inuse.load(), 0);
  }
}

TEST(Play, ChannelsAreAveragedIntoFewerOutletsAndExtraOutletsGetZeros) {
  struct Case {
    int outlets;
    int channels;
    std::vector<float> expected;  // per outlet, at 0 ms: frame 1, whose channel j holds K + j + 1
  };
  const std::vector<Case> cases = {
      {1, 1, {2}},
      {1, 2, {3.5f}},
      {1, 4, {6.5f}},
      {2, 1, {2, 0}},
      {2, 2, {3, 4}},
      {2, 4, {5.5f, 7.5f}},
      {4, 1, {2, 0, 0, 0}},
      {4, 2, {3, 4, 0, 0}},
      {4, 4, {5, 6, 7, 8}},
      // Three or more than four channels have no mapping: silence.
      {1, 3, {0}},
      {2, 3, {0, 0}},
      {4, 5, {0, 0, 0, 0}},
  };
  for (bool in_place : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.channels) + " channels on " + std::to_string(c.outlets) +
                   " outlets" + (in_place ? ", in place" : ""));
      Harness h(44100, 4);
      h.set_in_place(in_place);
      h.set_marker(-7.0f);
      t_buffer* b = make_counting_buffer(h, "pl_map", 10, c.channels, kFramesPerSecond);
      auto* x = h.create("dp.play~ pl_map " + std::to_string(c.outlets));
      ASSERT_EQ(x->outlet_count(), c.outlets);
      h.run(4);
      for (int j = 0; j < c.outlets; ++j)
        EXPECT_EQ(h.output(x, j), std::vector<float>(4, c.expected[j])) << "outlet " << j;
      EXPECT_EQ(b->b_inuse.load(), 0);
    }
  }
}

TEST(Play, OutletCountRule) {
  Harness h;
  const std::vector<std::pair<int, int>> cases = {{0, 1},  {1, 1},          {2, 2},    {3, 2},
                                                  {4, 4},  {5, 4},          {1000, 4}, {-1, 1},
                                                  {-2, 1}, {-2147483647, 1}};
  for (const auto& [argument, outlets] : cases) {
    auto* x = h.create("dp.play~ pl_count " + std::to_string(argument));
    EXPECT_EQ(x->outlet_count(), outlets) << argument;
  }
}

TEST(Play, MissingBufferIsReportedAtEveryChainBuildAndSet) {
  Harness h(44100, 4);
  h.set_marker(-7.0f);
  auto* x = h.create("dp.play~ pl_missing 2");
  EXPECT_EQ(lines_with(h, "no buffer~").size(), 0u);
  h.run(8);
  EXPECT_EQ(lines_with(h, "play~: no buffer~ pl_missing").size(), 1u);
  EXPECT_EQ(h.output(x, 0), std::vector<float>(8, 0.0f));
  EXPECT_EQ(h.output(x, 1), std::vector<float>(8, 0.0f));
  h.rebuild();
  h.run(4);
  EXPECT_EQ(lines_with(h, "play~: no buffer~ pl_missing").size(), 2u);
  h.send(x, 0, "set pl_elsewhere");
  EXPECT_EQ(lines_with(h, "play~: no buffer~ pl_elsewhere").size(), 1u);

  // An invalid buffer: silence and no line.
  t_buffer* b = make_counting_buffer(h, "pl_elsewhere", 10, 1, kFramesPerSecond);
  b->b_valid = 0;
  h.send(x, 0, "set pl_elsewhere");
  h.clear_outputs();
  h.run(4);
  EXPECT_EQ(lines_with(h, "pl_elsewhere").size(), 1u);
  EXPECT_EQ(h.output(x, 0), std::vector<float>(4, 0.0f));
  EXPECT_EQ(b->b_inuse.load(), 0);
}

TEST(Play, FloatSetsTheTimeTheNextRangeTestStartsFrom) {
  struct Case {
    const char* name;
    double ms;
    bool send;
    bool second_vector_plays;
  };
  const std::vector<Case> cases = {
      {"no float", 0, false, false},
      {"inside the buffer", 50, true, true},
      {"at 0", 0, true, true},
      {"before the buffer", -30, true, true},  // held to the first frame
      {"past the buffer", 150, true, false},   // held to the last frame, which fails the test
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h(44100, 4);
    make_counting_buffer(h, "pl_float", 100, 1, kFramesPerSecond);
    auto* x = h.create("dp.play~ pl_float");
    h.signal(x, 0, {5, 6, 200, 7});  // silent, and so would be the next vector
    h.run(4);
    if (c.send) h.send_float(x, 0, c.ms);
    h.signal(x, 0, {5, 6, 7, 8});
    h.run(4);
    const std::vector<float> expected =
        c.second_vector_plays ? std::vector<float>{7, 8, 9, 10} : std::vector<float>(4, 0.0f);
    EXPECT_EQ(slice(h.output(x, 0), 4, 4), expected);
  }
}

TEST(Play, BufferResizedBetweenVectorsIsReadAtItsNewSize) {
  Harness h(44100, 4);
  make_counting_buffer(h, "pl_resize", 100, 1, kFramesPerSecond);
  auto* box = h.graph().instances().back().get();
  auto* x = h.create("dp.play~ pl_resize");
  // Only the third sample of each vector is tested; the others reach past the new end.
  h.signal(x, 0, {90, 90, 3, 90, 90, 90, 3, 90});
  h.run(4);
  EXPECT_EQ(slice(h.output(x, 0), 0, 4), (std::vector<float>{92, 92, 5, 92}));
  h.send(box, 0, "sizeinsamps 10");  // no chain rebuild: the next vector reads the view anew
  h.run(4);
  EXPECT_EQ(slice(h.output(x, 0), 4, 4), (std::vector<float>{10, 10, 5, 10}));
}

// Stands in for a buffer~ of 2^31 - 1 frames: its memory is reserved, not committed, so only
// the pages that are touched cost anything.
class HugeBuffer {
 public:
  static constexpr int32_t kFrames = INT32_MAX;
  HugeBuffer() {
    const size_t bytes = sizeof(float) * static_cast<size_t>(kFrames);
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (memory == MAP_FAILED) return;
    samples_ = static_cast<float*>(memory);
    view.b_valid = 1;
    view.b_samples = samples_;
    view.b_frames = kFrames;
    view.b_nchans = 1;
    view.b_msr = 1.0f;
  }
  ~HugeBuffer() {
    if (samples_) munmap(samples_, sizeof(float) * static_cast<size_t>(kFrames));
  }
  bool ok() const { return samples_ != nullptr; }
  t_buffer view{};

 private:
  float* samples_ = nullptr;
};

TEST(Play, WindowAtTheLastFrameOfTheLargestBuffer) {
  HugeBuffer huge;
  if (!huge.ok()) GTEST_SKIP() << "no address space for 2^31 - 1 frames";
  huge.view.b_samples[HugeBuffer::kFrames - 1] = 5.0f;
  t_symbol* name = gensym("pl_huge");
  name->s_thing = &huge.view.b_obj;
  dp::play::Record x{};
  x.buffer_name = name;
  x.buffer = &huge.view;
  x.channel_count = 1;
  // The tested sample is 0 ms; the infinite ones are held to the last frame, whose window's
  // frames I + 1 to I + 3 lie past the end of the array and past the int32 range.
  float time[4] = {kInf, kInf, 0, kInf}, hires[4] = {0, 0, 0, 0}, out[4] = {9, 9, 9, 9};
  t_int w[] = {0,
               reinterpret_cast<t_int>(time),
               reinterpret_cast<t_int>(hires),
               reinterpret_cast<t_int>(out),
               reinterpret_cast<t_int>(&x),
               4};
  EXPECT_EQ(dp::play::perform_one_outlet(w), w + 6);
  name->s_thing = nullptr;
  EXPECT_EQ(std::vector<float>(out, out + 4), (std::vector<float>{5, 5, 0, 5}));
  EXPECT_EQ(huge.view.b_inuse.load(), 0);
}

TEST(Play, StaleReferenceIsNeverRead) {
  // The buffer was freed since the last lookup: its name no longer names it, so the routine
  // writes zeros, touches nothing of it and keeps the previous test sample.
  t_buffer freed{};
  freed.b_valid = 1;
  freed.b_frames = 100;
  freed.b_nchans = 1;
  freed.b_msr = 1.0f;
  dp::play::Record x{};
  x.buffer_name = gensym("pl_freed");
  x.buffer = &freed;
  x.previous_time = 3.0f;
  x.channel_count = 2;
  float time[2] = {5, 5}, hires[2] = {0, 0}, left[2] = {9, 9}, right[2] = {9, 9};
  t_int w[] = {0,
               reinterpret_cast<t_int>(time),
               reinterpret_cast<t_int>(hires),
               reinterpret_cast<t_int>(left),
               reinterpret_cast<t_int>(right),
               reinterpret_cast<t_int>(&x),
               2};
  EXPECT_EQ(dp::play::perform_two_outlets(w), w + 7);
  EXPECT_EQ(std::vector<float>(left, left + 2), std::vector<float>(2, 0.0f));
  EXPECT_EQ(std::vector<float>(right, right + 2), std::vector<float>(2, 0.0f));
  EXPECT_EQ(freed.b_inuse.load(), 0);
  EXPECT_EQ(x.previous_time, 3.0f);
}

TEST(Play, OneSampleVectorsTestTheirOnlySample) {
  Harness h(44100, 1);
  make_counting_buffer(h, "pl_one", 100, 1, kFramesPerSecond);
  auto* x = h.create("dp.play~ pl_one");
  h.signal(x, 0, {3, 200, 3, 3});
  h.run(4);
  EXPECT_EQ(h.output(x, 0), (std::vector<float>{5, 0, 0, 5}));
}

TEST(Play, DisabledLeavesTheOutletsAlone) {
  Harness h(44100, 4);
  h.set_marker(-7.0f);
  t_buffer* b = make_counting_buffer(h, "pl_disabled", 10, 1, kFramesPerSecond);
  auto* x = h.create("dp.play~ pl_disabled");
  h.set_disabled(x, true);
  h.run(4);
  EXPECT_EQ(h.output(x, 0), std::vector<float>(4, -7.0f));
  EXPECT_EQ(b->b_inuse.load(), 0);
}

TEST(Play, HelpTextsAndDblclick) {
  Harness h;
  auto* x = h.create("dp.play~ pl_help 2");
  EXPECT_EQ(x->assist(ASSIST_INLET, 0), "(signal) Sample Time to Play in ms");
  EXPECT_EQ(x->assist(ASSIST_INLET, 1), "(signal) Sample Time Hi-Res");
  EXPECT_EQ(x->assist(ASSIST_INLET, 2), std::nullopt);
  EXPECT_EQ(x->assist(ASSIST_OUTLET, 0), "(signal) Channel 1 Output");
  EXPECT_EQ(x->assist(ASSIST_OUTLET, 1), "(signal) Channel 2 Output");
  EXPECT_EQ(x->assist(ASSIST_OUTLET, 6), "(signal) Channel 7 Output");
  make_counting_buffer(h, "pl_help", 4, 1, kFramesPerSecond);
  x->double_click();
  EXPECT_EQ(standin::buffer_calls("pl_help").dblclicks, 1);
}

}  // namespace
