// dp.count~: counting to the maximum, the messages that start, set and stop it, autoreset
// across chain builds, and exact integers past 2^24.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "harness/expect.h"
#include "harness/harness.h"

namespace {

using dp::test::bits;
using dp::test::expect_help_texts;
using dp::test::expect_pairs;
using dp::test::Harness;

// start, start + 1, ... below the maximum, then start again.
std::vector<double> counting(double start, double maximum, int samples) {
  std::vector<double> values;
  double c = start;
  for (int i = 0; i < samples; ++i) {
    values.push_back(c);
    c += 1.0;
    if (maximum != 0.0 && c >= maximum) c = start;
  }
  return values;
}

// A box, the messages (inlet, text) sent before the first vector, and what follows.
struct StartCase {
  const char* name;
  const char* box;
  std::vector<std::pair<int, const char*>> messages;
  std::vector<double> expected;
};

TEST(Count, StartsAndWrapsBelowTheMaximum) {
  const std::vector<StartCase> cases = {
      {"maximum 4", "dp.count~ 0 4", {{0, "bang"}}, counting(0, 4, 11)},
      {"fractional start", "dp.count~ 0.5 3", {{0, "bang"}}, {0.5, 1.5, 2.5, 0.5, 1.5, 2.5, 0.5}},
      {"start above the maximum", "dp.count~ 5 3", {{0, "bang"}}, {5, 5, 5, 5, 5}},
      {"negative maximum", "dp.count~ 0 -2", {{0, "bang"}}, {0, 0, 0, 0, 0}},
      {"no maximum", "dp.count~ 0", {{0, "bang"}}, counting(0, 0, 11)},
      {"stopped at creation", "dp.count~ 7 10", {}, {7, 7, 7, 7, 7}},
      {"int", "dp.count~ 0 5", {{0, "3"}}, {3, 4, 3, 4, 3}},
      {"float", "dp.count~", {{0, "2.5"}}, {2.5, 3.5, 4.5, 5.5}},
      {"list", "dp.count~", {{0, "list 2 5"}}, {2, 3, 4, 2, 3, 4, 2}},
      {"list of floats", "dp.count~", {{0, "list 0.25 2.5"}}, {0.25, 1.25, 2.25, 0.25}},
      {"autoreset argument", "dp.count~ 1 3 1", {}, {1, 2, 1, 2, 1}},
      {"autoreset message", "dp.count~ 1 3", {{0, "autoreset 1"}}, {1, 2, 1, 2, 1}},
      {"maximum by inlet 1", "dp.count~", {{1, "3"}, {0, "bang"}}, {0, 1, 2, 0, 1, 2}},
      // Fewer than two elements: a missing element keeps its field; the count starts anyway.
      {"empty list", "dp.count~ 1 3", {{0, "list"}}, {1, 2, 1, 2}},
      {"one-number list", "dp.count~ 1 3", {{0, "list 0"}}, {0, 1, 2, 0, 1}},
      {"symbol start in a list", "dp.count~ 1 4", {{0, "list foo 3"}}, {1, 2, 1, 2}},
  };
  for (int vector_size : {1, 3, 64}) {
    for (const StartCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", vector size " + std::to_string(vector_size));
      Harness h(44100, vector_size);
      auto* counter = h.create(c.box);
      for (const auto& [inlet, text] : c.messages) h.send(counter, inlet, text);
      h.run(static_cast<int>(c.expected.size()));
      expect_pairs(h, counter, c.expected);
    }
  }
}

// Messages while counting take effect at the next vector (vector size 4 here; the count is at
// 4 when the message arrives).
struct RunningCase {
  const char* name;
  const char* box;
  int inlet;
  const char* message;
  std::vector<double> second_vector_on;
};

TEST(Count, MessagesWhileCounting) {
  const std::vector<RunningCase> cases = {
      // Stopped, the outlets show the start value, not the last count.
      {"stop", "dp.count~ 1", 0, "stop", {1, 1, 1, 1}},
      {"bang restarts", "dp.count~ 1", 0, "bang", {1, 2, 3, 4}},
      // "set" with a start above the count restarts there; the zero removes the maximum.
      {"set above the count", "dp.count~ 0 6", 0, "set 10 0", {10, 11, 12, 13}},
      // A start below the count does not restart; the new maximum 0 lets it run on.
      {"set below the count", "dp.count~ 0 6", 0, "set 2 0", {4, 5, 6, 7}},
      {"set with a symbol maximum", "dp.count~ 0 6", 0, "set 2 foo", {4, 5, 2, 3}},
      // One element keeps the maximum 6: a start of 9 restarts and returns to itself.
      {"set with one element", "dp.count~ 0 6", 0, "set 9", {9, 9, 9, 9}},
      {"empty set", "dp.count~ 0 6", 0, "set", {4, 5, 0, 1}},
      // A count already past a new maximum outputs once more, then returns to the start.
      {"int maximum below the count", "dp.count~ 0", 1, "2", {4, 0, 1, 0}},
      {"float maximum below the count", "dp.count~ 0", 1, "2.5", {4, 0, 1, 2}},
      {"int maximum above the count", "dp.count~ 0", 1, "6", {4, 5, 0, 1}},
  };
  for (const RunningCase& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h(44100, 4);
    auto* counter = h.create(c.box);
    h.send_bang(counter, 0);
    h.run(4);
    h.send(counter, c.inlet, c.message);
    h.run(4);
    expect_pairs(h, counter, c.second_vector_on, 4);
  }
}

TEST(Count, StopThenBangCountsFromTheStartAgain) {
  Harness h(44100, 4);
  auto* counter = h.create("dp.count~ 3");
  h.send_bang(counter, 0);
  h.run(8);
  h.send(counter, 0, "stop");
  h.run(4);
  h.send(counter, 0, "set 5");  // no restart while stopped; the new start shows at once
  h.run(4);
  h.send_bang(counter, 0);
  h.run(4);
  expect_pairs(h, counter, {3, 4, 5, 6, 7, 8, 9, 10, 3, 3, 3, 3, 5, 5, 5, 5, 5, 6, 7, 8});
}

TEST(Count, RebuildsKeepTheCountUnlessAutoresetIsOn) {
  for (bool autoreset : {false, true}) {
    SCOPED_TRACE(autoreset ? "autoreset" : "no autoreset");
    Harness h(44100, 4);
    auto* counter = h.create("dp.count~ 2");
    h.send(counter, 0, autoreset ? "autoreset 1" : "autoreset 0");
    h.send_bang(counter, 0);
    h.run(4);
    h.rebuild();
    h.run(4);
    h.send(counter, 0, "stop");
    h.run(4);
    h.rebuild();
    h.run(4);
    const std::vector<double> restarted = {2, 3, 4, 5, 2, 3, 4, 5, 2, 2, 2, 2, 2, 3, 4, 5};
    const std::vector<double> kept = {2, 3, 4, 5, 6, 7, 8, 9, 2, 2, 2, 2, 2, 2, 2, 2};
    expect_pairs(h, counter, autoreset ? restarted : kept);
  }
}

// The message only sets the flag: a stopped counter in a running chain stays stopped until the
// chain is built again.
TEST(Count, AutoresetTakesEffectAtTheNextChainBuild) {
  Harness h(44100, 4);
  auto* counter = h.create("dp.count~ 2");
  h.run(4);
  h.send(counter, 0, "autoreset 1");
  h.run(4);
  h.rebuild();
  h.run(4);
  expect_pairs(h, counter, {2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 4, 5});
}

TEST(Count, AutoresetOffAgainStopsRestarting) {
  Harness h(44100, 4);
  auto* counter = h.create("dp.count~ 0 0 1");
  h.run(4);
  h.send(counter, 0, "autoreset");  // the default argument, 0
  h.rebuild();
  h.run(4);
  expect_pairs(h, counter, {0, 1, 2, 3, 4, 5, 6, 7});
}

// Past 2^24 the plain half repeats values, while the pair still carries every integer.
TEST(Count, EveryIntegerPast2To24ArrivesExactlyAsAPair) {
  struct Case {
    const char* start;  // float32-exact starts, so the message carries them unrounded
    double value;
  };
  for (const Case& c : std::vector<Case>{{"16775168", 16775168.0},
                                         {"33552384", 33552384.0},
                                         {"1099511627776", 1099511627776.0},
                                         {"4503599627370496", 4503599627370496.0}}) {
    SCOPED_TRACE(c.start);
    Harness h(44100, 4096);
    auto* counter = h.create("dp.count~");
    h.send(counter, 0, c.start);
    h.run(4096);
    const std::vector<double> joined = h.joined(counter, 0);
    for (int i = 0; i < 4096; ++i) ASSERT_EQ(bits(joined[i]), bits(c.value + i)) << i;
    const std::vector<float>& plain = h.output(counter, 0);
    const std::set<float> distinct(plain.begin(), plain.end());
    EXPECT_LT(distinct.size(), 4096u);  // the plain half alone cannot tell them apart
  }
}

// A long run from 0 through 2^24 and well past it, every sample checked.
TEST(Count, CountsFromZeroPast2To25WithoutLosingOne) {
  constexpr int kSamples = (1 << 25) + (1 << 20);
  Harness h(44100, 4096);
  auto* counter = h.create("dp.count~");
  h.send_bang(counter, 0);
  int64_t expected = 0;
  for (int done = 0; done < kSamples; done += 1 << 20) {
    h.clear_outputs();
    h.run(1 << 20);
    const std::vector<double> joined = h.joined(counter, 0);
    for (double v : joined) {
      ASSERT_EQ(bits(v), bits(static_cast<double>(expected))) << expected;
      ++expected;
    }
  }
}

TEST(Count, MaximumPast2To24) {
  Harness h(44100, 64);
  auto* counter = h.create("dp.count~");
  h.send(counter, 0, "list 16777210 16777220");
  h.run(64);
  expect_pairs(h, counter, counting(16777210, 16777220, 64));
}

TEST(Count, DisabledWritesNothingAndTheCountStandsStill) {
  Harness h(44100, 4);
  auto* counter = h.create("dp.count~");
  h.send_bang(counter, 0);
  h.set_marker(-3.0f);
  h.run(4);
  h.set_disabled(counter, true);
  h.run(8);
  h.set_disabled(counter, false);
  h.run(4);
  for (int outlet : {0, 1}) {
    const std::vector<float>& out = h.output(counter, outlet);
    for (int i = 4; i < 12; ++i) EXPECT_EQ(out[i], -3.0f) << outlet << " " << i;
  }
  expect_pairs(h, counter, {0, 1, 2, 3});
  expect_pairs(h, counter, {4, 5, 6, 7}, 12);
}

TEST(Count, AssistTexts) {
  Harness h;
  auto* counter = h.create("dp.count~");
  expect_help_texts(counter,
                    {"int/float, bang Start Count, stop Stops It", "int/float sets Count Maximum"},
                    {"(signal) Count Output", "(signal) Count Hi-Res Output"});
}

}  // namespace
