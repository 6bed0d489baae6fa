// The host's float32 signal classes: what each sends, sample by sample, bit for bit where the
// value is exact.
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "harness.h"
#include "test_buffers.h"

namespace {

using dp::test::bits;
using dp::test::Harness;

// Runs cover whole vectors, so the output can be longer than the part of interest. A vector
// shorter than n is copied as it is, which leaves the caller to check the size.
std::vector<float> first(const std::vector<float>& v, size_t n) {
  return std::vector<float>(v.begin(), v.begin() + static_cast<long>(std::min(n, v.size())));
}

// Each box runs for one vector of four samples, and a shorter input is followed by zeros. That is
// why "+~ 1" ends in 1 and "-~" with 10 at the left ends in 10 - 0 = 10.
TEST(HostSignalClasses, ArithmeticTakesASignalOrANumberAtEitherInlet) {
  struct Case {
    const char* box;
    std::vector<float> left;   // empty: no signal, the number
    std::vector<float> right;  // empty: no signal, the argument or number
    const char* left_number;   // sent to the left inlet, or null
    std::vector<float> expected;
  };
  const std::vector<Case> cases = {
      {"*~ 0.5", {1, 2, -3}, {}, nullptr, {0.5f, 1, -1.5f, 0}},
      {"*~ 0.5", {1, 2, -3}, {2, 2, 2}, nullptr, {2, 4, -6, 0}},  // the signal wins
      {"+~ 1", {1, 2, 3}, {}, nullptr, {2, 3, 4, 1}},
      {"-~", {}, {1, 2, 3}, "10", {9, 8, 7, 10}},
      {"/~ 4", {1, 2, 3}, {}, nullptr, {0.25f, 0.5f, 0.75f, 0}},
      {"/~", {1, 2, 3}, {2, 0, -1}, nullptr, {0.5f, 0, -3, 0}},  // by 0 gives 0
      {"*~ 3", {}, {}, "2", {6, 6, 6, 6}},
      {"+~ 0.1", {0.2f}, {}, nullptr, {0.2f + 0.1f, 0.1f}},  // float32 arithmetic
  };
  for (const Case& c : cases) {
    Harness h(44100, 4);
    standin::Instance* box = h.create(c.box);
    if (!c.left.empty()) h.signal(box, 0, c.left);
    if (!c.right.empty()) h.signal(box, 1, c.right);
    if (c.left_number) h.send(box, 0, c.left_number);
    h.run(4);
    const std::vector<float> out = first(h.output(box, 0), c.expected.size());
    // The loop indexes both vectors, so a short output has to stop the test here. Comparing bits
    // is stricter than ==, which takes 0 and -0 as equal.
    ASSERT_EQ(out.size(), c.expected.size()) << c.box;
    for (size_t k = 0; k < out.size(); ++k)
      EXPECT_EQ(bits(out[k]), bits(c.expected[k])) << c.box << " sample " << k;
  }
}

// The 512-point cosine table, as cycle~ holds it.
float table(int k) { return static_cast<float>(std::cos(2 * std::numbers::pi * (k % 512) / 512)); }

TEST(HostSignalClasses, CycleReadsItsCosineTableWithLinearInterpolation) {
  // At 512 Hz, 1 Hz steps one table point a sample; 0.5 Hz lands halfway between points.
  Harness h(512, 64);
  standin::Instance* whole = h.create("cycle~ 1");
  standin::Instance* half = h.create("cycle~ 0.5");
  standin::Instance* quarter = h.create("cycle~ 1");
  // A phase of 0.25 is a quarter of the 512 points, so this box runs 128 points ahead of the
  // first.
  h.send(quarter, 1, "0.25");
  h.run(1024);
  const std::vector<float>& w = h.output(whole, 0);
  const std::vector<float>& f = h.output(half, 0);
  const std::vector<float>& q = h.output(quarter, 0);
  // Two full cycles of the 1 Hz boxes, so the wrap from point 511 back to 0 is covered too.
  for (int k = 0; k < 1024; ++k) {
    ASSERT_EQ(bits(w[k]), bits(table(k))) << k;
    ASSERT_EQ(bits(q[k]), bits(table(k + 128))) << k;
    // At half a point a sample, k = 3 lies midway between points 1 and 2. The expected value is
    // worked out in float32, as a rounding in double could differ in the last bit.
    const int point = (k / 2) % 512;
    const float a = table(point), b = table(point + 1);
    const float expected = k % 2 == 0 ? a : a + 0.5f * (b - a);
    ASSERT_EQ(bits(f[k]), bits(expected)) << k;
  }
}

TEST(HostSignalClasses, CycleReadsABufferTableAndAddsAPhaseSignal) {
  Harness h(512, 64);
  t_buffer* b = dp::test::make_buffer(h, "cycle_table", 600, 1);
  // Each sample holds its own index, so an output value tells which sample was read. The table is
  // 512 samples long from its offset: with offset 10 the last one read is 521, still inside the
  // 600.
  for (int k = 0; k < 600; ++k) b->b_samples[k] = static_cast<float>(k);
  standin::Instance* own = h.create("cycle~ 1 cycle_table");
  standin::Instance* offset = h.create("cycle~ 1");
  h.send(offset, 0, "set cycle_table 10");
  // Without a frequency the phase stands still, which leaves the signal at the right inlet alone
  // to choose the point.
  standin::Instance* phased = h.create("cycle~");
  h.constant(phased, 1, 0.5f);  // half a cycle: point 256 of the cosine
  h.run(512);
  for (int k = 0; k < 512; ++k) {
    ASSERT_EQ(h.output(own, 0)[k], static_cast<float>(k)) << k;
    ASSERT_EQ(h.output(offset, 0)[k], static_cast<float>(k + 10)) << k;
    ASSERT_EQ(bits(h.output(phased, 0)[k]), bits(table(256))) << k;
  }
}

// The step is frequency over sample rate: 1 / 8 = 0.125 upward and -2 / 8 = -0.25 downward. The
// first sample is the phase before any step, and a step below 0 wraps, so the falling ramp goes
// from 0 to 0.75.
TEST(HostSignalClasses, PhasorRampsFromZeroAndTakesItsPhase) {
  Harness h(8, 4);
  standin::Instance* up = h.create("phasor~ 1");
  standin::Instance* down = h.create("phasor~ -2");
  h.run(12);
  EXPECT_EQ(first(h.output(up, 0), 10),
            (std::vector<float>{0, 0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f, 0.875f, 0, 0.125f}));
  EXPECT_EQ(first(h.output(down, 0), 5), (std::vector<float>{0, 0.75f, 0.5f, 0.25f, 0}));
  h.send(up, 1, "0.5");
  // Without this the twelve samples of the first run would stand before the four compared below.
  h.clear_outputs();
  h.run(4);
  EXPECT_EQ(h.output(up, 0), (std::vector<float>{0.5f, 0.625f, 0.75f, 0.875f}));
}

// A ramp's first sample is already one step along, so "1 4" gives 0.25 first and reaches 1 on the
// fourth sample. A list holds pairs of target and time, run one after the other. A target without
// a time, like the 5, is reached on the very next sample.
TEST(HostSignalClasses, LineRampsToEachTargetAndBangsAtTheEnd) {
  Harness h(1000, 4);  // a sample a ms
  standin::Instance* line = h.create("line~");
  h.send(line, 0, "1 4");
  h.run(8);
  h.send(line, 0, "list 0 2 3 2");
  h.run(8);
  h.send(line, 1, "2");
  h.send(line, 0, "1");  // the time at the right is for this target only
  h.run(4);
  h.send(line, 0, "5");
  h.run(4);
  EXPECT_EQ(h.output(line, 0), (std::vector<float>{0.25f, 0.5f, 0.75f, 1, 1, 1, 1, 1,  //
                                                   0.5f,  0,    1.5f,  3, 3, 3, 3, 3,  //
                                                   2,     1,    1,     1, 5, 5, 5, 5}));
  std::vector<double> bangs;
  for (const standin::OutletMessage& m : h.outlet_messages())
    if (m.from == line && m.outlet == 1) bangs.push_back(m.time_ms);
  // One bang follows each message, not each pair, and it comes at the end of a vector: the ramp
  // begun at 16 ms is done at 18 but bangs at 20. The jump to 5 bangs as well, at 24.
  EXPECT_EQ(bangs, (std::vector<double>{4, 12, 20, 24}));
}

TEST(HostSignalClasses, NoiseIsSpreadOverMinusOneToOneAndDiffersBetweenBoxes) {
  Harness h(44100, 64);
  standin::Instance* a = h.create("noise~");
  standin::Instance* b = h.create("noise~");
  h.run(4096);
  double sum = 0;
  for (float v : h.output(a, 0)) {
    ASSERT_GE(v, -1.0f);
    ASSERT_LT(v, 1.0f);
    sum += v;
  }
  EXPECT_LT(std::fabs(sum / 4096), 0.05);  // about 0.016 for white noise of this length
  // Two boxes created alike must not run through the same sequence, or noise meant to be
  // independent would be identical.
  EXPECT_NE(h.output(a, 0), h.output(b, 0));
}

// Inlet 0 takes the choice, so the signals start at inlet 1. Choices count from 1 and 0 means
// silence; 1.9 is cut to 1. A gate~ told to open outlet 3 of 2 goes silent, unlike the message
// gate, which holds such a number to its last outlet.
TEST(HostSignalClasses, SelectorAndGateChooseOnePathOrNone) {
  Harness h(44100, 4);
  standin::Instance* selector = h.create("selector~ 2 2");
  h.constant(selector, 1, 1);
  h.constant(selector, 2, 2);
  standin::Instance* gate = h.create("gate~ 2 1");
  h.constant(gate, 1, 7);
  h.run(4);
  h.send(selector, 0, "0");
  h.send(gate, 0, "2");
  h.run(4);
  h.send(selector, 0, "1.9");
  h.send(gate, 0, "3");
  h.run(4);
  EXPECT_EQ(h.output(selector, 0), (std::vector<float>{2, 2, 2, 2, 0, 0, 0, 0, 1, 1, 1, 1}));
  EXPECT_EQ(h.output(gate, 0), (std::vector<float>{7, 7, 7, 7, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(h.output(gate, 1), (std::vector<float>{0, 0, 0, 0, 7, 7, 7, 7, 0, 0, 0, 0}));
}

TEST(HostSignalClasses, GainScalesByItsPositionAndRampsToANewOne) {
  Harness h(1000, 4);
  standin::Instance* gain = h.create("gain~ @initial 128");
  h.constant(gain, 0, 0.5f);
  h.send(gain, 0, "loadbang");
  h.run(4);
  h.send(gain, 1, "4");  // 4 ms: 4 samples
  // From 0.5 to 0 in four samples is 0.125 a sample, giving 0.375, 0.25, 0.125 and 0.
  h.send(gain, 0, "0");
  h.run(8);
  h.send(gain, 0, "set 118");
  h.send(gain, 1, "0");
  h.run(4);
  const float unity = 0.5f;
  // Position 128 is unity and each position below divides by 1.071519, so ten positions down at
  // 118 the 0.5 becomes about 0.25.
  const float tenth_step = 0.5f * static_cast<float>(std::pow(1.071519, -10));
  EXPECT_EQ(h.output(gain, 0),
            (std::vector<float>{unity, unity, unity, unity, 0.375f, 0.25f, 0.125f, 0, 0, 0, 0, 0,
                                tenth_step, tenth_step, tenth_step, tenth_step}));
  std::vector<std::string> sent;
  for (const standin::OutletMessage& m : h.outlet_messages()) sent.push_back(m.text);
  // Positions arriving by loadbang or as a number are sent on; the one given with "set" is not, so
  // 118 is missing here.
  EXPECT_EQ(sent, (std::vector<std::string>{"int 128", "int 0"}));
}

}  // namespace
