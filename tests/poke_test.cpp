// dp.poke~: writes by signal and by number, the index and channel rules, the list, the frame
// limits, the change notification, and a round trip with dp.index~ through the host at frames
// beyond 2^24.
#include "poke.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "buffers.h"
#include "harness/expect.h"
#include "harness/harness.h"
#include "harness/test_buffers.h"

namespace {

using dp::test::expect_help_texts;
using dp::test::Harness;
using dp::test::make_buffer;
using dp::test::split_pair;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Copies the whole buffer as it stands now, frames times channels samples, with the channels of a
// frame side by side: channel c, counted from 1, of frame f is element f * b_nchans + c - 1.
// Comparing all of it also catches a write that lands in the wrong place.
std::vector<float> contents(const t_buffer* b) {
  return std::vector<float>(b->b_samples, b->b_samples + b->b_frames * b->b_nchans);
}

// Each case gets a fresh harness, so it starts with no index given. Indices are truncated toward
// zero, which is why -0.5 reaches frame 0 while -1.5 becomes -1, the state in which a number
// writes nothing. In the case with symbols, the 2 keeps its second place in the list and so
// becomes the index; taken as a value it would leave no index for the 0.5 that follows.
TEST(Poke, NumbersWriteAtTheIndexOnceOneIsGiven) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, std::string>> messages;  // inlet, message
    std::vector<float> expected;                        // 6 frames of 1 channel
  };
  const std::vector<Case> cases = {
      {"no index yet: nothing", {{0, "0.5"}}, {0, 0, 0, 0, 0, 0}},
      {"2.7 into inlet 1 is frame 2", {{1, "2.7"}, {0, "0.5"}}, {0, 0, 0.5f, 0, 0, 0}},
      {"an int index and an int value", {{1, "4"}, {0, "3"}}, {0, 0, 0, 0, 3, 0}},
      {"-0.5 is frame 0", {{1, "-0.5"}, {0, "0.5"}}, {0.5f, 0, 0, 0, 0, 0}},
      {"-1.5 is -1 again: nothing", {{1, "3"}, {1, "-1.5"}, {0, "0.5"}}, {0, 0, 0, 0, 0, 0}},
      {"the hi-res inlet sets the index too", {{2, "1"}, {0, "0.5"}}, {0, 0.5f, 0, 0, 0, 0}},
      {"past the end: the last frame", {{1, "6"}, {0, "0.5"}}, {0, 0, 0, 0, 0, 0.5f}},
      {"beyond the int32 range: the last frame", {{1, "1e10"}, {0, "0.5"}}, {0, 0, 0, 0, 0, 0.5f}},
      {"below the int32 range: nothing", {{1, "-1e10"}, {0, "0.5"}}, {0, 0, 0, 0, 0, 0}},
      {"the index stays", {{1, "1"}, {0, "0.5"}, {0, "0.25"}}, {0, 0.25f, 0, 0, 0, 0}},
      {"a list writes value at index", {{0, "list 0.5 3"}}, {0, 0, 0, 0.5f, 0, 0}},
      {"a one-number list writes at the index",
       {{1, "2"}, {0, "list 0.75"}},
       {0, 0, 0.75f, 0, 0, 0}},
      {"symbols in a list are skipped", {{0, "list foo 2 bar"}, {0, "0.5"}}, {0, 0, 0.5f, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    t_buffer* b = make_buffer(h, "pk_numbers", 6, 1);
    auto* x = h.create("dp.poke~ pk_numbers");
    // No vector is run here, so the writes must happen while the message is handled.
    for (const auto& [inlet, message] : c.messages) h.send(x, inlet, message);
    EXPECT_EQ(contents(b), c.expected);
    EXPECT_TRUE(h.console_since_start().empty());
  }
  // A NaN index is frame 0.
  Harness h;
  t_buffer* b = make_buffer(h, "pk_nan", 3, 1);
  auto* x = h.create("dp.poke~ pk_nan");
  // The NaN goes in as a number, not as message text.
  h.send_float(x, 1, kNaN);
  h.send(x, 0, "0.5");
  EXPECT_EQ(contents(b), (std::vector<float>{0.5f, 0, 0}));
}

// The element is index * channels + channel - 1: index 2 on channel 3 of 4 gives 2 * 4 + 2 = 10,
// and channel 3 held to a 2-channel buffer gives 2 * 2 + 1 = 5. In the case of three lists, the
// first sets channel 3 and the other two name none, so the last one still lands on element 10.
TEST(Poke, ChannelFromArgumentInletAndList) {
  struct Case {
    const char* box;
    int channels;
    std::vector<std::pair<int, std::string>> messages;
    int element;  // where 0.5 lands
  };
  const std::vector<Case> cases = {
      {"dp.poke~ pk_ch", 4, {{0, "list 0.5 2"}}, 8},
      {"dp.poke~ pk_ch 2", 4, {{0, "list 0.5 2"}}, 9},
      {"dp.poke~ pk_ch 0", 4, {{0, "list 0.5 2"}}, 8},   // below 1: 1
      {"dp.poke~ pk_ch 9", 4, {{0, "list 0.5 2"}}, 11},  // above 4: 4
      {"dp.poke~ pk_ch", 4, {{0, "list 0.5 2 3"}}, 10},
      {"dp.poke~ pk_ch", 4, {{0, "list 0.5 2 2.9"}}, 9},  // a float channel is truncated
      {"dp.poke~ pk_ch", 4, {{0, "list 0.5 2 3"}, {0, "list 0 1"}, {0, "list 0.5 2"}}, 10},
      {"dp.poke~ pk_ch", 4, {{3, "4"}, {0, "list 0.5 2"}}, 11},
      {"dp.poke~ pk_ch", 4, {{3, "-4"}, {0, "list 0.5 2"}}, 8},
      {"dp.poke~ pk_ch 3", 2, {{0, "list 0.5 2"}}, 5},  // beyond the buffer's: its last
      {"dp.poke~ pk_ch 4", 1, {{0, "list 0.5 2"}}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    Harness h;
    t_buffer* b = make_buffer(h, "pk_ch", 3, c.channels);
    auto* x = h.create(c.box);
    for (const auto& [inlet, message] : c.messages) h.send(x, inlet, message);
    std::vector<float> expected(static_cast<size_t>(3 * c.channels), 0.0f);
    expected[static_cast<size_t>(c.element)] = 0.5f;
    EXPECT_EQ(contents(b), expected);
  }
}

TEST(Poke, SignalFramesOutsideTheBufferAreSkipped) {
  for (bool in_place : {false, true}) {
    SCOPED_TRACE(in_place ? "in place" : "separate vectors");
    Harness h(44100, 12);
    h.set_in_place(in_place);
    t_buffer* b = make_buffer(h, "pk_frames", 8, 2);
    auto* x = h.create("dp.poke~ pk_frames 2");
    // Each value is its sample's position counted from 1, so a number found in the buffer tells
    // which sample wrote it: the 12 in frame 3 came from the last one.
    h.signal(x, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    // The signal rules are stricter than those for messages: -0.25 is skipped here although a
    // message of -0.5 means frame 0, and 8 is skipped where a message past the end would be held
    // to the last frame.
    h.signal(x, 1, {0, 2.9f, 7.75f, 8, -0.25f, kNaN, kInf, -kInf, 1e30f, 3e9f, 5, 3});
    h.signal(x, 2, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.5f, 0.5f});
    h.run(12);
    // Channel 2 of frames 0, 2 and 7 (N - 0.25); 8 (N), negatives, NaN, infinities and huge
    // frames write nothing; 5 + 0.5 writes frame 5 and 3 + 0.5 frame 3.
    EXPECT_EQ(contents(b), (std::vector<float>{0, 1, 0, 0, 0, 2, 0, 12, 0, 0, 0, 11, 0, 0, 0, 3}));
    EXPECT_EQ(b->b_inuse.load(), 0);
  }
}

// With no signal on the index inlet, all four samples of a vector go to the same frame and the
// last one remains: 4 from the first vector, 8 from the second. The object stays disabled to the
// end of the test, and the writes go on.
TEST(Poke, FixedIndexWritesTheLastSampleOfEachVector) {
  Harness h(44100, 4);
  t_buffer* b = make_buffer(h, "pk_fixed", 4, 1);
  auto* x = h.create("dp.poke~ pk_fixed");
  // No index yet: frame 0, every vector, even while disabled.
  h.signal(x, 0, {1, 2, 3, 4, 5, 6, 7, 8});
  h.set_disabled(x, true);
  h.run(4);
  EXPECT_EQ(contents(b), (std::vector<float>{4, 0, 0, 0}));
  h.send(x, 1, "2");
  h.run(4);
  EXPECT_EQ(contents(b), (std::vector<float>{4, 0, 8, 0}));
  h.send(x, 1, "100");  // held to the last frame
  h.constant(x, 0, 9);
  h.run(4);
  EXPECT_EQ(contents(b), (std::vector<float>{4, 0, 8, 9}));
  // An unconnected value inlet is zeros, and those are written too.
  h.send(x, 1, "-1e10");
  h.signal(x, 0, {});
  h.run(4);
  // The index of -1e10 is held to frame 0 on this path, so the zeros replace the 4 there. A number
  // message after the same index writes nothing.
  EXPECT_EQ(contents(b), (std::vector<float>{0, 0, 8, 9}));
}

// Twelve samples are three vectors of 4, hence 3 notifications or none. The cases share one object
// and one buffer and build on each other's state, so their order matters: the buffer made invalid
// in one is made valid again in the next, and its frames come back in the last.
TEST(Poke, ChangeNotificationAfterEveryVectorWithAValidBuffer) {
  Harness h(44100, 4);
  t_buffer* b = make_buffer(h, "pk_dirty", 4, 1);
  auto* x = h.create("dp.poke~ pk_dirty");
  h.constant(x, 1, 100);  // every frame out of range: nothing written, still a notification
  h.constant(x, 0, 1);
  // Starting from 2 instead of 0 shows that a run gives back just what it took: a routine that
  // cleared the count, or left its own hold in place, would end on another number.
  b->b_inuse.store(2);
  struct Path {
    const char* name;
    std::function<void()> prepare;
    int64_t notifications;
  };
  const std::vector<Path> paths = {
      {"valid, nothing written", [] {}, 3},
      {"invalid", [&] { b->b_valid = 0; }, 0},
      {"valid without frames", [&] { b->b_valid = 1, b->b_frames = 0; }, 3},
      {"another name", [&] { h.send(x, 0, "set pk_dirty_nothing"); }, 0},
      {"the empty name", [&] { h.send(x, 0, "set \"\""); }, 0},
      {"by message",
       [&] {
         h.send(x, 0, "set pk_dirty");
         b->b_frames = 4;
         // This puts 0.5 in frame 1 at once. The index signal is then moved from 100 to 1, so the
         // run writes the constant 1 over it, which is what the final contents show.
         h.send(x, 0, "list 0.5 1");
         h.constant(x, 1, 1);
       },
       3},
  };
  for (const Path& p : paths) {
    SCOPED_TRACE(p.name);
    p.prepare();
    // Read after the preparation, so that a notification caused by the list message is not counted
    // with those of the vectors.
    const int64_t before = standin::buffer_calls("pk_dirty").dirties;
    h.run(12);
    EXPECT_EQ(standin::buffer_calls("pk_dirty").dirties - before, p.notifications);
    EXPECT_EQ(b->b_inuse.load(), 2);
  }
  b->b_inuse.store(0);
  EXPECT_EQ(contents(b), (std::vector<float>{0, 1, 0, 0}));
  EXPECT_TRUE(h.console_since_start().empty());
}

// The buffer is made after the object, and no set message or chain rebuild is requested, so the
// object has to find it by name on its own.
TEST(Poke, ABufferNamedLaterIsWrittenFromTheNextVector) {
  Harness h(44100, 4);
  auto* x = h.create("dp.poke~ pk_later");
  h.constant(x, 0, 0.5f);
  h.run(4);
  h.send(x, 0, "list 0.25 1");  // no buffer: nothing, and nothing printed
  t_buffer* b = make_buffer(h, "pk_later", 3, 1);
  EXPECT_EQ(contents(b), (std::vector<float>{0, 0, 0}));
  h.run(4);
  // The list sent while there was no buffer wrote nothing but still set the index to 1, so the
  // constant 0.5 now lands in frame 1.
  EXPECT_EQ(contents(b), (std::vector<float>{0, 0.5f, 0}));
  h.send(x, 0, "list 0.25 2");
  EXPECT_EQ(contents(b), (std::vector<float>{0, 0.5f, 0.25f}));
  EXPECT_TRUE(h.console_since_start().empty());
}

// dp.poke~ writes frames around 2^24 of a buffer longer than 2^24 frames and dp.index~ reads
// them back; the plain half alone cannot tell 2^24 from 2^24 + 1.
TEST(Poke, RoundTripWithIndexBeyond2To24Frames) {
  constexpr int kFrames = (1 << 24) + 4;
  Harness h(44100, 8);
  t_buffer* b = make_buffer(h, "pk_long", kFrames, 1);
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(b->b_frames, kFrames);
  auto* poke = h.create("dp.poke~ pk_long");
  auto* index = h.create("dp.index~ pk_long");
  // The last valid frame is 16777219, so 16777220 is one past the end. Frames 0 and 1 follow it to
  // show that a skipped sample does not stop the rest of the vector.
  const std::vector<double> frames = {16777215, 16777216, 16777217, 16777218,
                                      16777219, 16777220, 0,        1};
  std::vector<float> plain, hires, values;
  for (size_t k = 0; k < frames.size(); ++k) {
    plain.push_back(split_pair(frames[k]).plain);
    hires.push_back(split_pair(frames[k]).hires);
    values.push_back(static_cast<float>(k + 1));
  }
  ASSERT_EQ(plain[2], plain[1]) << "2^24 + 1 needs its hi-res half";
  for (auto* x : {poke, index}) {
    // The index pair is on inlets 1 and 2 of dp.poke~, whose inlet 0 takes the value, and on
    // inlets 0 and 1 of dp.index~.
    const int first = x == poke ? 1 : 0;
    std::vector<float> p = plain, q = hires;
    p.insert(p.end(), plain.begin(), plain.end());  // a second vector: read after the write
    q.insert(q.end(), hires.begin(), hires.end());
    h.signal(x, first, p);
    h.signal(x, first + 1, q);
  }
  // The second vector writes the same values again, so what dp.index~ reads in it does not depend
  // on which of the two objects runs first.
  values.insert(values.end(), values.begin(), values.end());
  h.signal(poke, 0, values);
  h.run(16);
  EXPECT_EQ(b->b_samples[16777216], 2.0f);
  EXPECT_EQ(b->b_samples[16777217], 3.0f);
  // Sample 6 aims at the frame past the end. Had it been held to the last frame, this would read 6
  // and not 5.
  EXPECT_EQ(b->b_samples[kFrames - 1], 5.0f) << "2^24 + 3 is the last frame; 2^24 + 4 is skipped";
  const std::vector<float>& read = h.output(index, 0);
  EXPECT_EQ(std::vector<float>(read.begin() + 8, read.end()),
            (std::vector<float>{1, 2, 3, 4, 5, 5, 7, 8}))
      << "2^24 + 4 reads the last frame, 2^24 + 3";
  // By message, an int index reaches the same frame exactly.
  h.send(poke, 0, "list 9 16777217");
  EXPECT_EQ(b->b_samples[16777217], 9.0f);
  // The neighbour keeps its 2: an index rounded to float32 would have turned 16777217 into
  // 16777216 and put the 9 here.
  EXPECT_EQ(b->b_samples[16777216], 2.0f);
}

TEST(Poke, HelpTextsAndDblclick) {
  Harness h;
  auto* x = h.create("dp.poke~ pk_help");
  EXPECT_EQ(x->outlet_count(), 0);
  expect_help_texts(x,
                    {"(signal/float) Sample Value to Write", "(signal/float) Sample Index",
                     "(signal) Sample Index Hi-Res Input", "(int) Channel"},
                    {});
  // Made after the object, so the double click must reach a buffer that did not exist when the
  // object was created.
  make_buffer(h, "pk_help", 4, 1);
  x->double_click();
  EXPECT_EQ(standin::buffer_calls("pk_help").dblclicks, 1);
}

}  // namespace
