// dp.wave~: table positions, the wrap of the neighbour, position 1 and NaN, the table
// computation from times, numbers, "set" and signals, its recomputation when the buffer
// changes, channel mapping, and the paths that play nothing.
#include "wave.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "buffers.h"
#include "harness/harness.h"
#include "harness/test_buffers.h"

namespace {

using dp::test::bits;
using dp::test::Harness;
using dp::test::make_counting_buffer;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The buffers count (element e holds e + 1) at one frame per ms.
constexpr int kFramesPerSecond = 1000;

struct Read {
  float plain, hires;
  float expected;
};

// Runs one vector of positions through a reader made by `box` (after `messages` to inlet 0 or
// the inlet given before a colon) and compares outlet 0.
void expect_reads(const char* box, int frames, const std::vector<std::string>& messages,
                  const std::vector<Read>& reads) {
  SCOPED_TRACE(box);
  Harness h(44100, static_cast<int>(reads.size()));
  t_buffer* b = make_counting_buffer(h, "wv", frames, 1, kFramesPerSecond);
  auto* x = h.create(box);
  for (const std::string& m : messages) {
    if (m.size() > 2 && m[1] == ':')
      h.send(x, m[0] - '0', m.substr(2));
    else
      h.send(x, 0, m);
  }
  std::vector<float> plain, hires;
  for (const Read& r : reads) {
    plain.push_back(r.plain);
    hires.push_back(r.hires);
  }
  h.signal(x, 0, plain);
  h.signal(x, 1, hires);
  h.run(static_cast<int>(reads.size()));
  const std::vector<float>& out = h.output(x, 0);
  for (size_t i = 0; i < reads.size(); ++i)
    EXPECT_EQ(out[i], reads[i].expected)
        << "position " << reads[i].plain << " + " << reads[i].hires;
  EXPECT_EQ(b->b_inuse.load(), 0);
}

TEST(Wave, PositionsOverTheWholeBuffer) {
  // 100 frames holding 1 to 100; the table is the whole buffer.
  expect_reads("dp.wave~ wv", 100, {},
               {
                   {0, 0, 1},
                   {0.5f, 0, 51},       // 50 frames after the start, f = 0
                   {0.25f, 0.25f, 51},  // the hi-res half counts
                   // Just below 1: between the last frame and the first (x = 99.21875).
                   {0.9921875f, 0, 78.34375f},
                   {1.0f, -0x1p-40f, 1},  // all but 2^-40 of the way to the first frame
                   {1.0f, 0, 1},  // position 1 past the buffer's end: the table's first frame
                   {1.5f, 0, 1},
                   {kInf, 0, 1},
                   {-0.2f, 0, 1},
                   {-kInf, 0, 1},
                   {kNaN, 0, 1},  // NaN reads the first frame
               });
}

TEST(Wave, TablesFromTimesNumbersAndSet) {
  struct Case {
    const char* name;
    const char* box;
    std::vector<std::string> messages;  // "2:100" is the number 100 into inlet 2
    std::vector<Read> reads;
  };
  // A buffer of 200 frames holding 1 to 200; one frame per ms.
  const std::vector<Case> cases = {
      {"a stretch: frames 10 to 41",
       "dp.wave~ wv 10 42",
       {},
       {{0, 0, 11},
        {0.5f, 0, 27},
        {0.984375f, 0, 26.5f},  // frame 41 half way to frame 10
        {1, 0, 43}}},           // position 1 inside the buffer: the frame after the table
      {"creation start, end 0: to the end of the buffer",
       "dp.wave~ wv 100 0",
       {},
       {{0, 0, 101}, {0.5f, 0, 151}, {1, 0, 101}}},
      {"set with a name only: the whole buffer",
       "dp.wave~ wv 10 42",
       {"set wv"},
       {{0, 0, 1}, {0.5f, 0, 101}}},
      {"set with times", "dp.wave~ other", {"set wv 20 52"}, {{0, 0, 21}, {0.5f, 0, 37}}},
      {"set raises negative times to 0", "dp.wave~", {"set wv -5 -1"}, {{0.5f, 0, 101}}},
      {"a start while the end is 0 moves the end: length 0",
       "dp.wave~ wv",
       {"2:100"},
       {{0, 0, 101}, {0.5f, 0, 101}, {1, 0, 101}}},
      {"an end before the start moves the start",
       "dp.wave~ wv 100 0",
       {"3:50"},
       {{0, 0, 51}, {0.7f, 0, 51}}},
      {"negative numbers become 0: start 0, end 0, the whole buffer",
       "dp.wave~ wv 100 150",
       {"2:-5", "3:-5"},
       {{0.5f, 0, 101}}},
      {"a start beyond the buffer: its last frame alone",
       "dp.wave~ wv 500",
       {},
       {{0, 0, 200}, {0.5f, 0, 200}, {1, 0, 200}}},
      // "set" and the creation arguments do not order the times; an end before the start is
      // raised to it, as the inlets do, and a start before the buffer is its first frame.
      {"reversed times by set",
       "dp.wave~",
       {"set wv 50 10"},
       {{0, 0, 51}, {0.9f, 0, 51}, {1, 0, 51}}},
      {"negative creation times", "dp.wave~ wv -100 -200", {}, {{0, 0, 1}, {1, 0, 1}}},
      {"a negative start with a positive end",
       "dp.wave~ wv -100 28",
       {},
       {{0, 0, 1}, {0.5f, 0, 65}, {1, 0, 129}}},
      {"start and end past the end", "dp.wave~ wv 300 400", {}, {{0, 0, 200}, {1, 0, 200}}},
      {"empty name: no buffer", "dp.wave~", {}, {{0, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expect_reads(c.box, 200, c.messages, c.reads);
  }
}

TEST(Wave, BufferChangesAreSeenAtTheNextVector) {
  Harness h(44100, 2);
  t_buffer* b = make_counting_buffer(h, "wv_change", 100, 1, kFramesPerSecond);
  auto* box = h.graph().instances().back().get();
  auto* x = h.create("dp.wave~ wv_change 10");
  h.constant(x, 0, 0.5f);
  h.run(2);
  EXPECT_EQ(h.output(x, 0).back(), 56.0f);  // frames 10 to 99: 45 frames after frame 10
  // Shorter, without a chain rebuild: the old table would read past the end.
  h.send(box, 0, "sizeinsamps 50");
  h.run(2);
  EXPECT_EQ(h.output(x, 0).back(), 31.0f);  // frames 10 to 49
  // The same length at another rate: only the stamp tells, and the start moves to frame 20.
  h.send(box, 0, "sr 2000");
  h.run(2);
  EXPECT_EQ(h.output(x, 0).back(), 36.0f);  // frames 20 to 49
  EXPECT_EQ(b->b_inuse.load(), 0);
}

TEST(Wave, TimesBecomeFramesAtTheBuffersFloat32Rate) {
  // 44.1 samples per ms is 44.09999847 in float32: the table from 1000 ms to 2000 ms starts at
  // frame 44099 and has 44099 frames, where 44.1 would give 44100 for both.
  Harness h(44100, 2);
  t_buffer* b = make_counting_buffer(h, "wv_rate", 100000, 1);
  ASSERT_EQ(bits(b->b_msr), bits(44.1f));
  auto* x = h.create("dp.wave~ wv_rate 1000 2000");
  h.signal(x, 0, {0, 0.5f});
  h.run(2);
  // Position 0.5 is x = 22049.5: half way from table frame 22049 to 22050.
  EXPECT_EQ(h.output(x, 0), (std::vector<float>{44100, 66149.5f}));
}

TEST(Wave, StaleReferenceIsNeverRead) {
  // The buffer was freed since the last lookup: its name no longer names it, so the routine
  // writes zeros and touches nothing of it, its table included.
  t_buffer freed{};
  freed.b_valid = 1;
  freed.b_frames = 100;
  freed.b_nchans = 1;
  freed.b_msr = 1.0f;
  dp::wave::Record x{};
  x.buffer_name = gensym("wv_freed");
  x.buffer = &freed;
  x.table_length = 100;
  x.seen_frame_count = 100;
  x.channel_count = 1;
  float position[2] = {0.5f, 0.5f}, hires[2] = {0, 0}, out[2] = {9, 9};
  float start[2] = {0, 0}, end[2] = {0, 0};
  t_int w[] = {0,
               reinterpret_cast<t_int>(position),
               reinterpret_cast<t_int>(hires),
               reinterpret_cast<t_int>(out),
               reinterpret_cast<t_int>(&x),
               reinterpret_cast<t_int>(start),
               reinterpret_cast<t_int>(end),
               2};
  EXPECT_EQ(dp::wave::perform_one_outlet(w), w + 8);
  EXPECT_EQ(std::vector<float>(out, out + 2), std::vector<float>(2, 0.0f));
  EXPECT_EQ(freed.b_inuse.load(), 0);
}

// A message on another thread may compute a table while a vector reads the record's fields, so
// that the vector sees the start of one table with the length of another. Such a table is held
// inside the buffer before it is read: here a start at the last frame with the whole buffer's
// length, which read as it stands would run a whole buffer past the end.
TEST(Wave, HalfWrittenTableIsHeldInsideTheBuffer) {
  Harness h(44100, 8);
  t_buffer* b = make_counting_buffer(h, "wv_torn", 10, 2, kFramesPerSecond);
  dp::wave::Record x{};
  x.buffer_name = gensym("wv_torn");
  x.buffer = b;
  x.channel_count = 2;
  dp::wave::compute_table(&x, b);
  x.start_offset = 9 * 2;  // the last frame, as a table computed for start 9 ms would have it
  float position[8] = {0, 0.25f, 0.5f, 0.75f, 0.999f, 1, kNaN, kInf}, hires[8] = {};
  float left[8], right[8], start[8] = {}, end[8] = {};
  t_int w[] = {0,
               reinterpret_cast<t_int>(position),
               reinterpret_cast<t_int>(hires),
               reinterpret_cast<t_int>(left),
               reinterpret_cast<t_int>(right),
               reinterpret_cast<t_int>(&x),
               reinterpret_cast<t_int>(start),
               reinterpret_cast<t_int>(end),
               8};
  EXPECT_EQ(dp::wave::perform_two_outlets(w), w + 9);
  // The table is the last frame alone (elements 18 and 19 hold 19 and 20).
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(left[i], 19.0f) << i;
    EXPECT_EQ(right[i], 20.0f) << i;
  }
  EXPECT_EQ(b->b_inuse.load(), 0);
}

TEST(Wave, StartAndEndSignalsUseTheirFirstSampleOnly) {
  Harness h(44100, 4);
  make_counting_buffer(h, "wv_signals", 200, 1, kFramesPerSecond);
  auto* x = h.create("dp.wave~ wv_signals");
  h.constant(x, 0, 0.5f);
  // The end (0, unconnected) is raised to each new start: a table of length 0 at the start.
  h.signal(x, 2, {10, 99, 99, 99, 20, 0, 0, 0, -5, 0, 0, 0});
  h.run(12);
  const std::vector<float>& out = h.output(x, 0);
  EXPECT_EQ(out[0], 11.0f);
  EXPECT_EQ(out[4], 21.0f);
  EXPECT_EQ(out[8], 11.0f);  // negative: 0, below the end of 20 left by the last vector
  // Both by signal: frames 40 to 71.
  h.signal(x, 2, {40, 0, 0, 0});
  h.signal(x, 3, {72, 0, 0, 0});
  h.clear_outputs();
  h.run(4);
  EXPECT_EQ(h.output(x, 0)[0], 57.0f);
}

TEST(Wave, StartAndEndSignalsAreStoredWhileTheBufferHasNoFrames) {
  // Nothing plays from a buffer without frames, but the times that came by signal are stored
  // as on every other vector, so they stand once the signals are gone.
  Harness h(44100, 4);
  make_buffer(h, "wv_empty", 0, 1, kFramesPerSecond);
  auto* x = h.create("dp.wave~ wv_empty");
  h.constant(x, 0, 0.5f);
  h.constant(x, 2, 40.0f);
  h.constant(x, 3, -3.0f);
  h.run(4);
  EXPECT_EQ(h.output(x, 0), std::vector<float>(4, 0.0f));
  const auto* record = reinterpret_cast<const dp::wave::Record*>(x->record);
  EXPECT_EQ(record->start_time, 40.0f);
  EXPECT_EQ(record->end_time, 40.0f) << "a negative end is 0, then raised to the start";
}

TEST(Wave, ChannelsAreNeverMixed) {
  struct Case {
    int outlets;
    int channels;
    std::vector<float> expected;  // per outlet, at position 0: frame 0, channel j holds j + 1
  };
  const std::vector<Case> cases = {
      {1, 1, {1}},          {1, 2, {1}},
      {1, 6, {1}},          {2, 1, {1, 0}},
      {2, 2, {1, 2}},       {2, 3, {1, 2}},
      {2, 6, {1, 2}},       {4, 1, {1, 0, 0, 0}},
      {4, 2, {1, 2, 0, 0}}, {4, 3, {1, 2, 0, 0}},
      {4, 4, {1, 2, 3, 4}}, {4, 6, {1, 2, 3, 4}},  // more than four channels: the first four
  };
  for (bool in_place : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.channels) + " channels on " + std::to_string(c.outlets) +
                   " outlets" + (in_place ? ", in place" : ""));
      Harness h(44100, 4);
      h.set_in_place(in_place);
      h.set_marker(-7.0f);
      t_buffer* b = make_counting_buffer(h, "wv_map", 8, c.channels, kFramesPerSecond);
      auto* x = h.create("dp.wave~ wv_map 0 0 " + std::to_string(c.outlets));
      ASSERT_EQ(x->outlet_count(), c.outlets);
      // Position 0.5 on an 8-frame table reads frame 4, position 1 the table's first frame.
      h.signal(x, 0, {0, 0.5f, 1, 0});
      h.run(4);
      for (int j = 0; j < c.outlets; ++j) {
        const std::vector<float>& out = h.output(x, j);
        const float at4 = c.expected[j] == 0 ? 0 : c.expected[j] + 4.0f * c.channels;
        EXPECT_EQ(out, (std::vector<float>{c.expected[j], at4, c.expected[j], c.expected[j]}))
            << "outlet " << j;
      }
      EXPECT_EQ(b->b_inuse.load(), 0);
    }
  }
}

TEST(Wave, OutletCountRule) {
  Harness h;
  const std::vector<std::pair<int, int>> cases = {{0, 1}, {1, 1}, {2, 2},  {3, 2},
                                                  {4, 4}, {5, 4}, {-1, 1}, {-1000, 1}};
  for (const auto& [argument, outlets] : cases) {
    auto* x = h.create("dp.wave~ wv_count 0 0 " + std::to_string(argument));
    EXPECT_EQ(x->outlet_count(), outlets) << argument;
  }
}

TEST(Wave, SilentPathsPrintNothingAndLowerTheCount) {
  Harness h(44100, 4);
  h.set_marker(-7.0f);
  auto* x = h.create("dp.wave~ wv_paths");
  h.constant(x, 0, 0.5f);
  h.run(4);  // no buffer
  h.send(x, 0, "set wv_paths_nothing");
  h.run(4);
  t_buffer* b = make_counting_buffer(h, "wv_paths", 4, 1, kFramesPerSecond);
  b->b_inuse.store(2);
  h.send(x, 0, "set wv_paths");
  b->b_valid = 0;
  h.run(4);
  EXPECT_EQ(b->b_inuse.load(), 2);
  b->b_valid = 1;
  b->b_frames = 0;  // a valid buffer without frames
  h.run(4);
  EXPECT_EQ(b->b_inuse.load(), 2);
  EXPECT_EQ(h.output(x, 0), std::vector<float>(16, 0.0f));
  b->b_frames = 4;
  h.clear_outputs();
  h.run(4);
  EXPECT_EQ(h.output(x, 0), std::vector<float>(4, 3.0f));
  EXPECT_EQ(b->b_inuse.load(), 2);
  b->b_inuse.store(0);
  EXPECT_TRUE(h.console_since_start().empty());

  h.set_disabled(x, true);
  h.clear_outputs();
  h.run(4);
  EXPECT_EQ(h.output(x, 0), std::vector<float>(4, -7.0f));
}

TEST(Wave, HelpTextsAndDblclick) {
  Harness h;
  auto* x = h.create("dp.wave~ wv_help 0 0 2");
  EXPECT_EQ(x->assist(ASSIST_INLET, 0), "(signal) Table Position (from 0 to 1)");
  EXPECT_EQ(x->assist(ASSIST_INLET, 1), "(signal) Table Position Hi-Res Input");
  EXPECT_EQ(x->assist(ASSIST_INLET, 2), "(signal/float) Starting Table Location in ms");
  EXPECT_EQ(x->assist(ASSIST_INLET, 3), "(signal/float) Ending Table Location in ms");
  EXPECT_EQ(x->assist(ASSIST_INLET, 4), std::nullopt);
  EXPECT_EQ(x->assist(ASSIST_OUTLET, 0), "(signal) Channel 1 Output");
  EXPECT_EQ(x->assist(ASSIST_OUTLET, 3), "(signal) Channel 4 Output");
  make_counting_buffer(h, "wv_help", 4, 1, kFramesPerSecond);
  x->double_click();
  EXPECT_EQ(standin::buffer_calls("wv_help").dblclicks, 1);
}

}  // namespace
