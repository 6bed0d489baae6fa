// In a double-precision Pd ("Pd64"): a plain outlet carries its pair joined, so Pd's own objects
// get the whole value; Pd's doubles reach a lone plain inlet whole, split into the pair; numbers
// reach the objects whole; and a chain of pairs computes what it computes in float32 Pd.
// (Every other Pd test runs in Pd64 too, comparing the recovered float32 halves with dphost.)
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iomanip>
#include <string>

#include "pd_render.h"
#include "wide_signals.h"

namespace dp::pdtest {
namespace {

#define SKIP_UNLESS_PD64() \
  if (pd_float_size != 64) GTEST_SKIP() << "for a double-precision Pd only"

uint64_t bits_of(double v) {
  uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// Pd's own objects fed by a plain outlet: a count past 2^24, which float32 can only give in
// steps of 2, arrives whole (0, 1, 2, 3 ... after the subtraction); so does a phase.
TEST(Pd64, PlainOutletsFeedPdsObjectsTheWholeValue) {
  SKIP_UNLESS_PD64();
  Patch p;
  const int count = p.box("dp.count~ 16777216 0 1");  // counts from 2^24 as the chain starts
  const int phase = p.box("dp.phasor~ 1000");
  const int first = static_cast<int>(p.boxes.size());
  p.pd_extra_boxes = {"obj 200 10 -~ 16777216", "obj 200 40 *~ 1"};
  p.pd_extra_lines = {std::to_string(count) + " 0 " + std::to_string(first) + " 0",
                      std::to_string(phase) + " 0 " + std::to_string(first + 1) + " 0"};
  p.record(first, 0);
  p.record(first + 1, 0);
  p.record(phase, 0);
  p.record(phase, 1);
  const Result pd = run_in_pd(p, 256);
  ASSERT_EQ(pd.status, 0) << pd.console;
  ASSERT_EQ(pd.wide.size(), 4u) << pd.console;
  for (int f = 0; f < 256; ++f) {
    ASSERT_EQ(pd.wide[0][f], static_cast<double>(f)) << "frame " << f;
    // The phase Pd's [*~ 1] got is the pair joined: the recovered halves' sum.
    ASSERT_EQ(bits_of(pd.wide[1][f]), bits_of(dp::wide::joined(pd.tracks[2][f], pd.tracks[3][f])))
        << "frame " << f;
  }
  EXPECT_NE(pd.wide[1][255], static_cast<double>(pd.tracks[2][255]));  // more than float32 holds
}

// Objects connected pair to pair compute the bits they compute in float32 Pd (dphost computes
// them too): the last object's plain outlet carries exactly their pair joined.
TEST(Pd64, ChainOfPairsEqualsFloat32PdsJoinedValues) {
  SKIP_UNLESS_PD64();
  Patch p;
  int from = p.box("dp.phasor~ 441");
  for (const char* text : {"dp.times~ 3", "dp.plus~ 0.125", "dp.wrap~ 1", "dp.sqrt~",
                           "dp.rampsmooth~ 8", "dp.biquad~ 0.2 0.4 0.2 -0.5 0.3"}) {
    const int to = p.box(text);
    p.connect(from, 0, to, 0);
    p.connect(from, 1, to, 1);
    from = to;
  }
  p.record(from, 0);
  p.record(from, 1);
  const Result pd = run_in_pd(p, 2048);
  const Result host = run_in_dphost(p, 2048);
  ASSERT_EQ(pd.status, 0) << pd.console;
  ASSERT_EQ(host.status, 0) << host.console;
  ASSERT_EQ(pd.wide.size(), 2u);
  ASSERT_EQ(host.tracks.size(), 2u);
  ASSERT_EQ(pd.wide[0].size(), host.tracks[0].size());
  for (size_t f = 0; f < host.tracks[0].size(); ++f) {
    const double joined = dp::wide::joined(host.tracks[0][f], host.tracks[1][f]);
    ASSERT_EQ(bits_of(pd.wide[0][f]), bits_of(joined)) << "frame " << f;
    ASSERT_EQ(bits_of(pd.wide[1][f]), bits_of(static_cast<double>(host.tracks[1][f])));
  }
}

// A Pd signal into a plain inlet whose hi-res inlet has nothing is split whole into the pair;
// a number message and a creation argument reach the object whole.
TEST(Pd64, PdsDoublesReachTheObjectsWhole) {
  SKIP_UNLESS_PD64();
  Patch p;
  const int from_signal = p.box("dp.plus~ 0");
  const int from_number = p.box("dp.plus~");
  const int first = static_cast<int>(p.boxes.size());
  // Written here, not as the tests' boxes are (with their numbers rounded to float32).
  p.pd_extra_boxes = {"obj 200 10 sig~ 16777217.5", "msg 200 40 16777217.25",
                      "obj 200 70 r dp_test_start", "obj 200 100 dp.plus~ 16777217.75"};
  p.pd_extra_lines = {std::to_string(first) + " 0 " + std::to_string(from_signal) + " 0",
                      std::to_string(first + 2) + " 0 " + std::to_string(first + 1) + " 0",
                      std::to_string(first + 1) + " 0 " + std::to_string(from_number) + " 2"};
  p.record(from_signal, 0);
  p.record(from_number, 0);
  p.record(first + 3, 0);
  const Result pd = run_in_pd(p, 128);
  ASSERT_EQ(pd.status, 0) << pd.console;
  ASSERT_EQ(pd.wide.size(), 3u) << pd.console;
  EXPECT_EQ(pd.wide[0][100], 16777217.5);
  EXPECT_EQ(pd.wide[1][100], 16777217.25) << std::setprecision(17) << pd.wide[1][100];
  EXPECT_EQ(pd.wide[2][100], 16777217.75) << std::setprecision(17) << pd.wide[2][100];
}

}  // namespace
}  // namespace dp::pdtest
