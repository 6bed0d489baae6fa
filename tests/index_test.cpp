// dp.index~: frame numbers from hi-res pairs, the frame and channel clamps, the lookup and its
// console line, the in-use count on every path, and the double-click.
#include "index.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "buffers.h"
#include "harness/expect.h"
#include "harness/harness.h"
#include "harness/test_buffers.h"

namespace {

using dp::test::bits;
using dp::test::expect_help_texts;
using dp::test::Harness;
using dp::test::lines_with;
using dp::test::make_counting_buffer;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(Index, FrameNumbersRoundHalfUpAndStayInsideTheBuffer) {
  struct Case {
    float plain, hires;
    int frame;
  };
  const std::vector<Case> cases = {
      {2.5f, 0, 3},    {std::nextafter(2.5f, 0.0f), 0, 2},
      {2.0f, 0.5f, 3},  // the hi-res half counts
      {-0.5f, 0, 0},   {-0.6f, 0, 0},
      {-7.0f, 0, 0},   {8.49f, 0, 8},
      {9.5f, 0, 9},                   // N - 0.5 and beyond read the last frame
      {1e6f, 0, 9},    {3e9f, 0, 9},  // beyond the int32 range
      {-3e9f, 0, 0},   {std::numeric_limits<float>::max(), 0, 9},
      {kInf, 0, 9},    {-kInf, 0, 0},
      {kNaN, 0, 0},    {kInf, -kInf, 0},  // joins to NaN
  };
  // Vectors of 16 and 8 read into registers before the outlet is written; 4 is the general loop.
  for (const int vector : {16, 8, 4})
    for (bool in_place : {false, true}) {
      SCOPED_TRACE(std::string(in_place ? "in place" : "separate vectors") + ", vector " +
                   std::to_string(vector));
      Harness h(44100, vector);
      h.set_in_place(in_place);
      make_counting_buffer(h, "ix_frames", 10, 1);
      auto* x = h.create("dp.index~ ix_frames");
      std::vector<float> plain, hires;
      for (const Case& c : cases) {
        plain.push_back(c.plain);
        hires.push_back(c.hires);
      }
      h.signal(x, 0, plain);
      h.signal(x, 1, hires);
      h.run(16);
      const std::vector<float>& out = h.output(x, 0);
      for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(out[i], static_cast<float>(cases[i].frame + 1))
            << "plain " << cases[i].plain << " hi-res " << cases[i].hires;
    }
}

TEST(Index, ChannelRuleAndChannelsOfTheBuffer) {
  struct Case {
    const char* box;
    int channels;                 // of the buffer
    const char* message;          // an int into inlet 2, or null
    std::vector<float> expected;  // frames 0 to 2 (elements + 1)
  };
  const std::vector<Case> cases = {
      {"dp.index~ ix_ch 3", 1, nullptr, {1, 2, 3}},  // a mono buffer ignores the channel
      {"dp.index~ ix_ch 2", 2, nullptr, {2, 4, 6}},  // element 2i + 1
      {"dp.index~ ix_ch 0", 2, nullptr, {1, 3, 5}},
      {"dp.index~ ix_ch -3", 2, nullptr, {1, 3, 5}},
      {"dp.index~ ix_ch 1", 4, nullptr, {1, 5, 9}},
      {"dp.index~ ix_ch 9", 4, nullptr, {4, 8, 12}},  // above 4: the fourth
      {"dp.index~ ix_ch 1", 4, "3", {3, 7, 11}},
      {"dp.index~ ix_ch 1", 4, "-1", {1, 5, 9}},
      // A channel beyond the buffer's reads its last channel, never the next frame.
      {"dp.index~ ix_ch 4", 2, nullptr, {2, 4, 6}},
      {"dp.index~ ix_ch 4", 3, nullptr, {3, 6, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.box) + " on " + std::to_string(c.channels) + " channels" +
                 (c.message ? std::string(", then ") + c.message : ""));
    Harness h(44100, 4);
    make_counting_buffer(h, "ix_ch", 3, c.channels);
    auto* x = h.create(c.box);
    if (c.message) h.send(x, 2, c.message);
    // The last frame twice: past the end of the array the read must not go.
    h.signal(x, 0, {0, 1, 2, 2});
    h.run(4);
    const std::vector<float>& out = h.output(x, 0);
    EXPECT_EQ(std::vector<float>(out.begin(), out.begin() + 3), c.expected);
    EXPECT_EQ(out[3], c.expected[2]);
  }
}

TEST(Index, MissingBufferIsReportedAtEveryChainBuildAndSet) {
  Harness h(44100, 8);
  h.set_marker(7.0f);
  auto* x = h.create("dp.index~ ix_missing");
  EXPECT_TRUE(lines_with(h, "no buffer~").empty()) << "no lookup at creation";
  h.constant(x, 0, 1.0f);
  h.run(16);  // two vectors, one chain build
  EXPECT_EQ(lines_with(h, "no buffer~"), std::vector<std::string>{"index~: no buffer~ ix_missing"});
  for (float v : h.output(x, 0)) EXPECT_EQ(bits(v), bits(0.0f));
  h.rebuild();
  h.run(8);
  EXPECT_EQ(lines_with(h, "no buffer~").size(), 2u);
  h.send(x, 0, "set ix_other");
  EXPECT_EQ(lines_with(h, "no buffer~").back(), "index~: no buffer~ ix_other");

  // A name bound to an object of another class is no buffer either.
  auto* imposter = h.create("dp.index~ ix_missing");
  gensym("ix_imposter")->s_thing = imposter->record;
  h.send(x, 0, "set ix_imposter");
  EXPECT_EQ(lines_with(h, "no buffer~").back(), "index~: no buffer~ ix_imposter");
  h.clear_outputs();
  h.run(8);
  for (float v : h.output(x, 0)) EXPECT_EQ(bits(v), bits(0.0f));
  gensym("ix_imposter")->s_thing = nullptr;

  // Found once it exists: on "set", without any message.
  make_counting_buffer(h, "ix_other", 4, 1);
  const size_t before = lines_with(h, "ix_other").size();
  h.send(x, 0, "set ix_other");
  h.clear_outputs();
  h.run(8);
  EXPECT_EQ(lines_with(h, "ix_other").size(), before);
  EXPECT_EQ(h.output(x, 0)[0], 2.0f);
}

TEST(Index, InUseCountIsBackAfterEveryPath) {
  Harness h(44100, 8);
  h.set_marker(7.0f);
  t_buffer* b = make_counting_buffer(h, "ix_inuse", 5, 2);
  auto* x = h.create("dp.index~ ix_inuse 2");
  h.constant(x, 0, 3.0f);
  b->b_inuse.store(3);  // other readers hold it too
  struct Path {
    const char* name;
    std::function<void()> prepare;
    float expected;
  };
  const std::vector<Path> paths = {
      {"valid", [] {}, 8.0f},
      {"invalid", [&] { b->b_valid = 0; }, 0.0f},
      {"valid again", [&] { b->b_valid = 1; }, 8.0f},
      {"no frames", [&] { b->b_frames = 0; }, 0.0f},
  };
  for (const Path& p : paths) {
    SCOPED_TRACE(p.name);
    p.prepare();
    h.clear_outputs();
    h.run(8);
    EXPECT_EQ(b->b_inuse.load(), 3);
    for (float v : h.output(x, 0)) EXPECT_EQ(v, p.expected);
  }
  b->b_frames = 5;
  b->b_inuse.store(0);
  EXPECT_TRUE(lines_with(h, "no buffer~").empty()) << "an invalid buffer prints nothing";
}

TEST(Index, DisabledLeavesTheOutletAlone) {
  Harness h(44100, 8);
  h.set_marker(7.0f);
  t_buffer* b = make_counting_buffer(h, "ix_disabled", 5, 1);
  auto* x = h.create("dp.index~ ix_disabled");
  h.set_disabled(x, true);
  h.run(8);
  for (float v : h.output(x, 0)) EXPECT_EQ(v, 7.0f);
  EXPECT_EQ(b->b_inuse.load(), 0);
}

TEST(Index, StaleReferenceIsNeverRead) {
  // A record whose buffer was freed since the last lookup: the name no longer names it, so the
  // routine writes zeros and touches nothing of it.
  t_buffer freed{};
  freed.b_valid = 1;
  freed.b_frames = 1;
  freed.b_nchans = 1;
  dp::index::Record x{};
  x.buffer_name = gensym("ix_freed");
  x.buffer = &freed;
  float frame[4] = {0, 0, 0, 0}, hires[4] = {0, 0, 0, 0}, out[4] = {9, 9, 9, 9};
  t_int w[] = {0,
               reinterpret_cast<t_int>(&x),
               reinterpret_cast<t_int>(frame),
               reinterpret_cast<t_int>(hires),
               reinterpret_cast<t_int>(out),
               4};
  EXPECT_EQ(dp::index::perform_signal(w), w + 6);
  EXPECT_EQ(std::vector<float>(out, out + 4), std::vector<float>(4, 0.0f));
  EXPECT_EQ(freed.b_inuse.load(), 0);
}

TEST(Index, DblclickForwardsToTheBufferNowNamed) {
  Harness h;
  auto* x = h.create("dp.index~ ix_click");
  EXPECT_TRUE(x->double_click());  // no buffer: nothing happens, nothing is printed
  EXPECT_TRUE(lines_with(h, "ix_click").empty());
  // Created after the object: the stored reference is none, the name finds it.
  make_counting_buffer(h, "ix_click", 3, 1);
  x->double_click();
  EXPECT_EQ(standin::buffer_calls("ix_click").dblclicks, 1);
  EXPECT_EQ(lines_with(h, "ix_click").back(),
            "buffer~ ix_click: 3 frames, 1 channel, 44100 Hz, 0.07 ms");
}

TEST(Index, HelpTexts) {
  Harness h;
  auto* x = h.create("dp.index~ ix_help");
  expect_help_texts(
      x, {"(signal) Sample Index", "(signal) Index Hi-Res Input", "(int) Audio Channel In buffer~"},
      {"(signal) Sample Value at Index"});
  EXPECT_EQ(x->assist(ASSIST_INLET, -1), std::nullopt);
}

}  // namespace
