// dp.line~: ramps by sample count, the queue of a list, the one bang, and its host memory.
#include "line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "harness/expect.h"
#include "harness/harness.h"

namespace {

using dp::test::bits;
using dp::test::expect_help_texts;
using dp::test::expect_pairs;
using dp::test::Harness;

constexpr double kRate = 44100.0;
constexpr double kSamplesPerMs = 44.1;  // 44100.0f / 1000.0, as the dsp method computes it

// The samples of a ramp from `from` to `to` over `time_ms`, accumulated as the object does:
// truncated length, slope from the untruncated one.
std::vector<double> ramp(double from, double to, double time_ms) {
  double b = time_ms * kSamplesPerMs;
  if (b == 0.0) b = 1.0;
  const double increment = (to - from) / b;
  std::vector<double> values;
  double value = from;
  for (int i = 0; i < static_cast<int>(b); ++i) {
    values.push_back(value);
    value += increment;
  }
  return values;
}

// The value a ramp has accumulated after its last sample.
double accumulated(double from, double to, double time_ms) {
  const std::vector<double> values = ramp(from, to, time_ms);
  return values.back() + (to - from) / (time_ms * kSamplesPerMs);
}

void append(std::vector<double>& to, const std::vector<double>& values) {
  to.insert(to.end(), values.begin(), values.end());
}

void append(std::vector<double>& to, double value, int count) { to.insert(to.end(), count, value); }

int bangs(Harness& h, standin::Instance* line) {
  int count = 0;
  for (const standin::OutletMessage& m : h.outlet_messages()) {
    EXPECT_EQ(m.from, line);
    EXPECT_EQ(m.outlet, 2);
    EXPECT_EQ(m.text, "bang");
    ++count;
  }
  return count;
}

// The first sample of the vector that asked for the bang, and of the vector after which the
// bang went out.
int64_t sample_of(double ms) { return std::llround(ms * kSamplesPerMs); }

int64_t vector_start(int64_t sample, int vector_size) { return sample / vector_size * vector_size; }

// 100 ms at 44100 Hz: 4410 ramp samples, the destination from sample 4411 on, and one bang
// asked for by the vector that writes the last ramp sample (at 441 that vector ends with it).
TEST(Line, HundredMillisecondRampIs4410SamplesAndOneBang) {
  for (int vector_size : {1, 64, 441, 4096}) {
    SCOPED_TRACE(vector_size);
    Harness h(kRate, vector_size);
    auto* line = h.create("dp.line~");
    h.send_float(line, 1, 100.0);
    h.send_float(line, 0, 1.0);
    h.run(8192);
    std::vector<double> expected = ramp(0.0, 1.0, 100.0);
    ASSERT_EQ(expected.size(), 4410u);
    EXPECT_EQ(bits(expected[1]), bits(1.0 / 4410.0));
    append(expected, 1.0, 8192 - 4410);
    expect_pairs(h, line, expected);

    ASSERT_EQ(bangs(h, line), 1);
    ASSERT_EQ(h.clock_requests().size(), 1u);
    const standin::ClockRequest& request = h.clock_requests()[0];
    EXPECT_EQ(request.owner, line->record);
    EXPECT_EQ(request.delay_ms, 0.0);
    const int64_t asking_vector = vector_start(4409, vector_size);
    EXPECT_EQ(sample_of(request.time_ms), asking_vector);
    EXPECT_EQ(sample_of(h.outlet_messages()[0].time_ms), asking_vector + vector_size);
  }
}

TEST(Line, OneMillisecondIs44SamplesAndALargerLastStep) {
  for (int vector_size : {1, 64}) {
    SCOPED_TRACE(vector_size);
    Harness h(kRate, vector_size);
    auto* line = h.create("dp.line~ 2");
    h.send_float(line, 1, 1.0);
    h.send_float(line, 0, 6.0);
    h.run(128);
    std::vector<double> expected = ramp(2.0, 6.0, 1.0);
    ASSERT_EQ(expected.size(), 44u);
    append(expected, 6.0, 128 - 44);
    expect_pairs(h, line, expected);
    EXPECT_EQ(bangs(h, line), 1);
  }
}

// From 5: one sample of 5, up to 1 and back to 0 over 4410 samples each, one bang at the end.
TEST(Line, ListRunsItsQueuedSegmentsAcrossVectors) {
  for (int vector_size : {1, 64, 441}) {
    SCOPED_TRACE(vector_size);
    Harness h(kRate, vector_size);
    auto* line = h.create("dp.line~ 5");
    h.send(line, 0, "list 0 0 1 100 0 100");
    h.run(10000);
    std::vector<double> expected = {5.0};
    append(expected, ramp(0.0, 1.0, 100.0));
    // A ramp that ends with its vector hands on its accumulated value, not its destination.
    const bool ends_with_vector = (1 + 4410) % vector_size == 0;
    const double second_from = ends_with_vector ? accumulated(0.0, 1.0, 100.0) : 1.0;
    append(expected, ramp(second_from, 0.0, 100.0));
    ASSERT_EQ(expected.size(), 8821u);
    append(expected, 0.0, 10000 - 8821);
    expect_pairs(h, line, expected);

    ASSERT_EQ(bangs(h, line), 1);
    ASSERT_EQ(h.clock_requests().size(), 1u);
    EXPECT_EQ(sample_of(h.clock_requests()[0].time_ms), vector_start(8820, vector_size));
  }
}

TEST(Line, QueuedRampAfterABoundaryStartsFromTheAccumulatedValue) {
  const double end_of_first = accumulated(0.0, 1.0, 100.0);
  ASSERT_NE(end_of_first, 1.0);  // otherwise the two cases below would look alike
  for (int vector_size : {441, 64}) {
    SCOPED_TRACE(vector_size);
    Harness h(kRate, vector_size);
    auto* line = h.create("dp.line~");
    h.send(line, 0, "list 1 100 0 100");
    h.run(8820 + 441);
    std::vector<double> expected = ramp(0.0, 1.0, 100.0);
    append(expected, ramp(vector_size == 441 ? end_of_first : 1.0, 0.0, 100.0));
    append(expected, 0.0, 441);
    expect_pairs(h, line, expected);
    EXPECT_EQ(bangs(h, line), 1);
  }
}

TEST(Line, NumbersJumpUnlessATimeIsWaitingAndATimeIsUsedOnce) {
  Harness h(kRate, 64);
  auto* line = h.create("dp.line~");
  h.send_float(line, 0, 3.0);  // no time waiting: a jump, from the next vector
  h.run(64);
  h.send_int(line, 1, 10);  // an int time, 441 samples
  h.send_int(line, 0, 4);
  h.run(512);
  h.send_float(line, 0, 5.0);  // the time was used up: a jump
  h.run(64);
  h.send_float(line, 1, -1.0);  // a negative time: the next number jumps
  h.send_float(line, 0, 6.0);
  h.run(64);
  std::vector<double> expected(64, 3.0);
  append(expected, ramp(3.0, 4.0, 10.0));
  append(expected, 4.0, 512 - 441);
  append(expected, 5.0, 64);
  append(expected, 6.0, 64);
  expect_pairs(h, line, expected);
  EXPECT_EQ(bangs(h, line), 1);  // jumps send none
}

TEST(Line, ZeroTimeRampsOneSampleAndBangsSubSampleTimeJumpsSilently) {
  struct Case {
    double time_ms;
    std::vector<double> expected;
    int bangs;
  };
  const std::vector<Case> cases = {
      {0.0, {2.0, 9.0, 9.0, 9.0}, 1},
      {0.01, {9.0, 9.0, 9.0, 9.0}, 0},  // 0.441 samples: no ramp sample at all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time_ms);
    Harness h(kRate, 4);
    auto* line = h.create("dp.line~ 2");
    h.send_float(line, 1, c.time_ms);
    h.send_float(line, 0, 9.0);
    h.run(4);
    expect_pairs(h, line, c.expected);
    EXPECT_EQ(bangs(h, line), c.bangs);
  }
}

TEST(Line, InterruptedRampSendsNoBangAndTheNewOneStartsWhereTheValueStands) {
  Harness h(kRate, 64);
  auto* line = h.create("dp.line~");
  h.send(line, 0, "list 1 100");
  h.run(640);
  h.send(line, 0, "list -1 10");
  h.run(512);
  const std::vector<double> first = ramp(0.0, 1.0, 100.0);
  std::vector<double> expected(first.begin(), first.begin() + 640);
  append(expected, ramp(first[640], -1.0, 10.0));
  append(expected, -1.0, 512 - 441);
  expect_pairs(h, line, expected);
  EXPECT_EQ(bangs(h, line), 1);
}

std::string list_of_pairs(int pairs, int odd_tail) {
  std::string text = "list";
  for (int k = 1; k <= pairs; ++k) {
    text += ' ';
    text += std::to_string(k);
    text += " 0";
  }
  for (int k = 0; k < odd_tail; ++k) text += " 99";
  return text;
}

// Pairs (k, 0): each is a one-sample ramp, so sample k shows destination k.
TEST(Line, ListUsesAnEvenCountOfAtMost130Elements) {
  struct Case {
    int pairs;
    int odd_tail;
    int used_pairs;
  };
  for (const Case& c : std::vector<Case>{{3, 1, 3}, {70, 0, 65}, {65, 1, 65}}) {
    SCOPED_TRACE(c.pairs);
    Harness h(kRate, 64);
    auto* line = h.create("dp.line~");
    h.send(line, 0, list_of_pairs(c.pairs, c.odd_tail));
    EXPECT_EQ(h.memory_change().bytes, (c.used_pairs - 1) * 16);
    h.run(128);
    std::vector<double> expected;
    for (int k = 0; k < c.used_pairs; ++k) expected.push_back(k);
    append(expected, c.used_pairs, 128 - c.used_pairs);
    expect_pairs(h, line, expected);
    EXPECT_EQ(bangs(h, line), 1);
  }
}

TEST(Line, BadFirstPairIsReportedAndTheRestStaysQueued) {
  for (const char* list : {"list 1 foo 2 0", "list foo 1 2 0"}) {
    SCOPED_TRACE(list);
    Harness h(kRate, 4);
    auto* line = h.create("dp.line~");
    h.send(line, 0, list);
    EXPECT_EQ(h.console_since_start(), std::vector<std::string>{"line~: bad arguments"});
    h.run(4);
    // The queued pair waits for the end of a later ramp (a list would replace it).
    h.send_float(line, 1, 0.0);
    h.send_float(line, 0, 1.0);
    h.run(4);
    expect_pairs(h, line, {0, 0, 0, 0, 0, 1, 2, 2});
    EXPECT_EQ(bangs(h, line), 1);
  }
}

// A negative first time is a jump, without a bang; the queued pair waits for a later ramp's end.
TEST(Line, NegativeFirstTimeJumpsAndTheRestWaits) {
  Harness h(kRate, 4);
  auto* line = h.create("dp.line~");
  h.send(line, 0, "list 5 -1 7 0");
  h.run(4);
  EXPECT_EQ(bangs(h, line), 0);
  h.send_float(line, 1, 0.0);
  h.send_float(line, 0, 6.0);
  h.run(4);
  expect_pairs(h, line, {5, 5, 5, 5, 5, 6, 7, 7});
  EXPECT_EQ(bangs(h, line), 1);
}

TEST(Line, NonNumbersInLaterPairsCountAsZero) {
  Harness h(kRate, 8);
  auto* line = h.create("dp.line~ 5");
  h.send(line, 0, "list 1 0 foo 0 3 bar");
  h.run(8);
  expect_pairs(h, line, {5, 1, 0, 3, 3, 3, 3, 3});
  EXPECT_TRUE(h.console_since_start().empty());
}

// Every list replaces the queue. From 2 toward 3 over 44 samples with 9 queued, a list arrives
// after the first vector: a single pair starts at once and empties the queue; a list without a
// pair (a lone element is an odd last element, dropped) is reported, starts nothing and empties
// the queue too, so the running ramp ends at 3 and 9 never comes.
TEST(Line, EveryListReplacesTheQueueAndAListWithoutAPairStartsNothing) {
  struct Case {
    const char* list;
    bool reported;
  };
  for (const Case& c : std::vector<Case>{
           {"list 4 0", false}, {"list", true}, {"list 5", true}, {"list bar", true}}) {
    SCOPED_TRACE(c.list);
    Harness h(kRate, 4);
    auto* line = h.create("dp.line~ 2");
    h.send(line, 0, "list 3 1 9 0");
    h.run(4);
    h.send(line, 0, c.list);
    h.run(60);
    const std::vector<double> first = ramp(2.0, 3.0, 1.0);
    std::vector<double> expected(first.begin(), first.begin() + 4);
    if (c.reported) {
      append(expected, {first.begin() + 4, first.end()});
      append(expected, 3.0, 64 - 44);
    } else {
      append(expected, {first[4]});  // a one-sample ramp from where the value stands
      append(expected, 4.0, 64 - 5);
    }
    expect_pairs(h, line, expected);
    EXPECT_EQ(h.console_since_start(), c.reported ? std::vector<std::string>{"line~: bad arguments"}
                                                  : std::vector<std::string>{});
    EXPECT_EQ(bangs(h, line), 1);
  }
}

// A number into inlet 0 leaves the queue alone: after a jump the queued pair still waits and
// starts when a later ramp ends.
TEST(Line, JumpKeepsTheQueue) {
  Harness h(kRate, 4);
  auto* line = h.create("dp.line~");
  h.send(line, 0, "list 1 1 9 0");  // 44 samples to 1, then 9 queued
  h.run(4);
  h.send_float(line, 0, 3.0);
  h.run(4);
  h.send_float(line, 1, 0.0);
  h.send_float(line, 0, 4.0);
  h.run(4);
  std::vector<double> expected = ramp(0.0, 1.0, 1.0);
  expected.resize(4);
  append(expected, {3, 3, 3, 3, 3, 4, 9, 9});
  expect_pairs(h, line, expected);
  EXPECT_EQ(bangs(h, line), 1);
}

// Lengths outside 0 to INT32_MAX samples: a queued negative time jumps like a sub-sample time
// (no bang, the rest of the queue waits); an infinite time holds for INT32_MAX samples with a
// zero step; a NaN time jumps. Every sample is written, none beyond the vector.
TEST(Line, RampLengthsOutsideTheInt32RangeStayInsideTheVector) {
  Harness h(kRate, 64);
  h.set_marker(-99.0f);
  auto* line = h.create("dp.line~");
  h.send(line, 0, "list 1 1 5 -3 7 0");
  h.run(128);
  std::vector<double> expected = ramp(0.0, 1.0, 1.0);
  append(expected, 5.0, 128 - 44);
  expect_pairs(h, line, expected);
  EXPECT_EQ(bangs(h, line), 0);
  h.send_float(line, 1, 0.0);
  h.send_float(line, 0, 6.0);  // its end starts the waiting pair (7, 0)
  h.run(64);
  h.send_float(line, 1, INFINITY);
  h.send_float(line, 0, 8.0);
  h.run(64);
  h.send_float(line, 1, NAN);
  h.send_float(line, 0, 9.0);
  h.run(64);
  h.send(line, 0, "list 10 1e30");  // 4.41e31 samples: INT32_MAX of them, a step of 3/4.41e31
  h.run(64);
  append(expected, {5.0, 6.0});
  append(expected, 7.0, 62);
  append(expected, 7.0, 64);
  append(expected, 9.0, 64);
  double value = 9.0;
  const double step = (10.0 - 9.0) / (static_cast<double>(1e30f) * kSamplesPerMs);
  for (int i = 0; i < 64; ++i, value += step) expected.push_back(value);
  expect_pairs(h, line, expected);
  EXPECT_EQ(bangs(h, line), 1);
}

TEST(Line, HostMemoryAndClockAreGivenBack) {
  Harness h(kRate, 64);
  auto* line = h.create("dp.line~");
  EXPECT_EQ(h.memory_change(), (standin::MemoryBalance{0, 0, 1, 1}));
  h.send(line, 0, "list 1 0 2 0 3 0");
  EXPECT_EQ(h.memory_change(), (standin::MemoryBalance{32, 1, 1, 1}));
  h.run(64);
  h.send(line, 0, "list 1 0 2 0 3 0 4 0 5 0");  // a new array of four pairs
  EXPECT_EQ(h.memory_change(), (standin::MemoryBalance{64, 1, 1, 1}));
  h.send(line, 0, "list 5 0 4 0 3 0 2 0 1 0");  // the same size: reused
  h.send(line, 0, "list 0 0");                  // one pair: the array stays
  EXPECT_EQ(h.memory_change(), (standin::MemoryBalance{64, 1, 1, 1}));
  h.send(line, 0, "list 1 100 2 100 3 100");  // freed in the middle of a ramp
  h.run(64);
  h.remove(line);
  EXPECT_EQ(h.memory_change(), standin::MemoryBalance{});
  EXPECT_TRUE(h.console_since_start().empty());  // t_freebytes got the sizes it gave
}

TEST(Line, DisabledWritesNothingAndTheRampWaits) {
  Harness h(kRate, 64);
  auto* line = h.create("dp.line~");
  h.send(line, 0, "list 1 100");
  h.set_marker(-5.0f);
  h.run(64);
  h.set_disabled(line, true);
  h.run(128);
  h.set_disabled(line, false);
  h.run(64);
  const std::vector<double> values = ramp(0.0, 1.0, 100.0);
  expect_pairs(h, line, {values.begin(), values.begin() + 64});
  for (int outlet : {0, 1}) {
    const std::vector<float>& out = h.output(line, outlet);
    for (int i = 64; i < 192; ++i) ASSERT_EQ(out[i], -5.0f) << "outlet " << outlet << " " << i;
  }
  expect_pairs(h, line, {values.begin() + 64, values.begin() + 128}, 192);
}

TEST(Line, RunningRampKeepsItsLengthAcrossARateChange) {
  Harness h(kRate, 64);
  auto* line = h.create("dp.line~");
  h.send(line, 0, "list 1 10");  // 441 samples
  h.run(64);
  h.set_sample_rate(2 * kRate);
  h.rebuild();
  h.run(448);
  std::vector<double> expected = ramp(0.0, 1.0, 10.0);
  append(expected, 1.0, 512 - 441);
  expect_pairs(h, line, expected);
}

TEST(Line, AssistTexts) {
  Harness h;
  auto* line = h.create("dp.line~");
  expect_help_texts(line, {"Destination Value", "Ramp Time in Milliseconds"},
                    {"(signal) Output Ramp", "(signal) Output Ramp Hi-Res",
                     "bang When Line Reaches Destination"});
}

}  // namespace
