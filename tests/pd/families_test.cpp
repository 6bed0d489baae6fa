// A few patches per family, rendered by dphost and by Pd, compared bit for bit: the objects'
// arithmetic is the same code in both, so every sample of every recorded outlet must match.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <vector>

#include "pd_render.h"

namespace dp::pdtest {
namespace {

void expect_same_in_both(const Patch& p, int frames, const std::string& environment = "") {
  const Result pd = run_in_pd(p, frames, 44100, 0, environment);
  const Result host = run_in_dphost(p, frames);
  ASSERT_EQ(host.status, 0) << host.console;
  ASSERT_EQ(pd.status, 0) << pd.console;
  ASSERT_EQ(pd.tracks.size(), p.recorded.size()) << pd.console;
  ASSERT_EQ(host.tracks.size(), p.recorded.size()) << host.console;
  for (const auto& t : pd.tracks) ASSERT_EQ(t.size(), static_cast<size_t>(frames));
  const Difference d = first_difference(pd, host);
  EXPECT_EQ(d.track, -1) << "recorded outlet " << d.track << " differs first at frame " << d.frame
                         << ": Pd " << d.pd << ", dphost " << d.host << "\n"
                         << pd.console;
  EXPECT_EQ(pd.console.find("error"), std::string::npos) << pd.console;
}

// Records both outlets of a pair.
void record_pair(Patch& p, int box) {
  p.record(box, 0);
  p.record(box, 1);
}

TEST(PdFamilies, Arithmetic) {
  Patch p;
  // The chain of all five operators on pairs, as in the other host's own patch.
  const int one = p.box("sig~ 1");
  const int sum = p.box("dp.plus~ 1e-9");
  const int diff = p.box("dp.minus~ 3");
  const int prod = p.box("dp.times~ 0.1");
  const int quot = p.box("dp.div~ 3");
  const int pow = p.box("dp.pow~ 2");
  p.connect(one, 0, sum, 0);
  for (auto [from, to] : {std::pair{sum, diff}, {diff, prod}, {prod, quot}, {quot, pow}}) {
    p.connect(from, 0, to, 0);
    p.connect(from, 1, to, 1);
  }
  // Both operands signals; a scalar on the B inlet by number; and inlet 0 unconnected, so
  // the scalar is the left operand.
  const int osc = p.box("dp.phasor~ 1000");
  const int both = p.box("dp.times~");
  p.connect(osc, 0, both, 0);
  p.connect(osc, 1, both, 1);
  p.connect(sum, 0, both, 2);
  p.connect(sum, 1, both, 3);
  const int by_number = p.box("dp.minus~");
  p.connect(osc, 0, by_number, 0);
  p.connect(osc, 1, by_number, 1);
  p.send(by_number, 2, "0.3");
  const int left_scalar = p.box("dp.div~");
  p.connect(osc, 0, left_scalar, 2);
  p.connect(osc, 1, left_scalar, 3);
  p.send(left_scalar, 0, "7");
  for (int b : {sum, diff, prod, quot, pow, both, by_number, left_scalar}) record_pair(p, b);
  expect_same_in_both(p, 2048);
}

// Pairs passed from object to object with nothing else reading them: Pd hands each box's
// outlets the memory its inlets had, in another order (its outlets exchange vectors, or it
// copies). With Pd's fills of the unconnected inlets kept too.
TEST(PdFamilies, ChainOfPairsInReusedVectors) {
  Patch p;
  const int osc = p.box("dp.phasor~ 1000");
  const int last = p.box("dp.biquad~ 0.2 0.4 0.2 -0.5 0.3");
  int from = osc;
  for (const char* text : {"dp.times~ 2", "dp.plus~ 0.25", "dp.wrap~ 1", "dp.minus~ 0.5",
                           "dp.div~ 3", "dp.quantize~ 0.001"}) {
    const int to = p.box(text);
    p.connect(from, 0, to, 0);
    p.connect(from, 1, to, 1);
    from = to;
  }
  // Both operands from the chain: the right one's pair into the left one's place, its halves
  // crossed. (Not in a double-precision Pd, where a plain outlet carries the pair joined: a
  // hi-res outlet into a plain inlet is then not a float32 pair's half.)
  const int both = p.box("dp.times~");
  const int crossed = pd_float_size == 32 ? 1 : 0;
  p.connect(from, crossed, both, 0);
  p.connect(from, 1 - crossed, both, 1);
  p.connect(osc, 0, both, 2);
  p.connect(osc, 1, both, 3);
  p.connect(both, 0, last, 0);
  p.connect(both, 1, last, 1);
  record_pair(p, last);
  for (const char* environment : {"", "DP_PD_KEEP_FILLS=1 "}) {
    SCOPED_TRACE(environment);
    expect_same_in_both(p, 2048, environment);
  }
}

TEST(PdFamilies, Shaping) {
  Patch p;
  const int in = p.box("sig~ 7.3");
  const int q = p.box("dp.quantize~ 2");
  p.connect(in, 0, q, 0);
  const int osc = p.box("dp.phasor~ 441");
  const int wide = p.box("dp.times~ 5");
  p.connect(osc, 0, wide, 0);
  p.connect(osc, 1, wide, 1);
  const int wrap = p.box("dp.wrap~");
  p.connect(wide, 0, wrap, 0);
  p.connect(wide, 1, wrap, 1);
  p.send(wrap, 2, "1.5");
  const int wrap_mode = p.box("dp.wrap~ 1 1");
  p.connect(wide, 0, wrap_mode, 0);
  p.connect(wide, 1, wrap_mode, 1);
  const int root = p.box("dp.sqrt~");
  p.connect(osc, 0, root, 0);
  p.connect(osc, 1, root, 1);
  const int smooth = p.box("dp.rampsmooth~ 10");
  p.connect(wrap, 0, smooth, 0);
  p.connect(wrap, 1, smooth, 1);
  const int q_by_number = p.box("dp.quantize~");
  p.connect(osc, 0, q_by_number, 0);
  p.connect(osc, 1, q_by_number, 1);
  p.send(q_by_number, 2, "0.125");
  for (int b : {q, wrap, wrap_mode, root, smooth, q_by_number}) record_pair(p, b);
  expect_same_in_both(p, 2048);
}

TEST(PdFamilies, Generators) {
  Patch p;
  const int osc = p.box("dp.phasor~ 8192");
  const int shifted = p.box("dp.phasor~ 100");
  p.send(shifted, 2, "0.25");
  const int count = p.box("dp.count~ 0 4 1");
  p.send(count, 1, "3");
  p.send(count, 0, "bang");
  const int line = p.box("dp.line~ 0");
  p.send(line, 0, "1 10");
  const int timed = p.box("dp.line~ 2");
  p.send(timed, 1, "5");
  p.send(timed, 0, "-1");
  for (int b : {osc, shifted, line, timed}) record_pair(p, b);
  p.record(count, 0);
  expect_same_in_both(p, 2048);
}

TEST(PdFamilies, Filters) {
  Patch p;
  const int design = p.box("dp.filtercoeff~ lowpass");
  p.send(design, 0, "1000");
  p.send(design, 4, "0.7");
  const int osc = p.box("dp.phasor~ 220");
  const int filter = p.box("dp.biquad~");
  p.connect(osc, 0, filter, 0);
  p.connect(osc, 1, filter, 1);
  for (int k = 0; k < 10; ++k) p.connect(design, k, filter, k + 2);
  // Coefficients by number on a second biquad's signal inlets.
  const int fixed = p.box("dp.biquad~");
  p.connect(osc, 0, fixed, 0);
  p.connect(osc, 1, fixed, 1);
  p.send(fixed, 2, "0.5");
  p.send(fixed, 8, "-0.5");
  record_pair(p, filter);
  record_pair(p, fixed);
  for (int k = 0; k < 10; ++k) p.record(design, k);
  expect_same_in_both(p, 2048);
}

// The operators' variants follow the wiring: dp.plus~ 10 with A = 3 and B = 4 connected adds the
// signals (7); with B's line taken away while DSP runs, A + the scalar (13); then with A's line
// taken away and B's back, the scalar + B (14). Pd rebuilds the chain at each change.
TEST(PdFamilies, OperatorVariantsFollowRewiring) {
  Patch p;
  const int a = p.box("sig~ 3");
  const int b = p.box("sig~ 4");
  const int sum = p.box("dp.plus~ 10");
  p.connect(a, 0, sum, 0);
  p.connect(b, 0, sum, 2);
  p.record(sum, 0);
  p.pd_extra_boxes = {"obj 600 10 r dp_test_start", "obj 600 40 delay 30",
                      "msg 600 70 \\; @CANVAS@ disconnect 1 0 2 2", "obj 600 100 delay 60",
                      "msg 600 130 \\; @CANVAS@ disconnect 0 0 2 0 \\, connect 1 0 2 2"};
  p.pd_extra_lines = {"3 0 4 0", "4 0 5 0", "3 0 6 0", "6 0 7 0"};
  const Result r = run_in_pd(p, 4410);
  ASSERT_EQ(r.status, 0) << r.console;
  ASSERT_EQ(r.tracks.size(), 1u) << r.console;
  const std::vector<float>& out = r.tracks[0];
  // Pd runs a clock before the vector during which its time comes: 30 ms is sample 1323, in the
  // vector from 1280; 60 ms is sample 2646, in the vector from 2624.
  const size_t first_change = 1280, second_change = 2624;
  for (size_t i = 0; i < out.size(); ++i) {
    const float expected = i < first_change ? 7.0f : i < second_change ? 13.0f : 14.0f;
    ASSERT_EQ(out[i], expected) << "frame " << i << "\n" << r.console;
  }
}

// A stereo sound file of 1000 frames of known values, for the buffer readers.
std::string stereo_fixture() {
  const std::string file = scratch_folder() + "/stereo.wav";
  SF_INFO info{};
  info.samplerate = 48000;
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* sound = sf_open(file.c_str(), SFM_WRITE, &info);
  std::vector<float> samples;
  for (int f = 0; f < 1000; ++f) {
    samples.push_back(std::sin(f * 0.01f));
    samples.push_back(f / 1000.0f);
  }
  sf_writef_float(sound, samples.data(), 1000);
  sf_close(sound);
  return file;
}

TEST(PdFamilies, Buffers) {
  Patch p;
  p.box("buffer~ tbl " + stereo_fixture());
  const int count = p.box("dp.count~ 0 1200");
  p.send(count, 0, "bang");
  const int index = p.box("dp.index~ tbl 2");
  p.connect(count, 0, index, 0);
  const int second = p.box("dp.index~ tbl");
  p.connect(count, 0, second, 0);
  p.send(second, 2, "2");
  const int ms = p.box("dp.line~ 0");
  p.send(ms, 0, "30 40");
  const int play = p.box("dp.play~ tbl 2");
  p.connect(ms, 0, play, 0);
  p.connect(ms, 1, play, 1);
  const int osc = p.box("dp.phasor~ 300");
  const int wave = p.box("dp.wave~ tbl 2 18 2");
  p.connect(osc, 0, wave, 0);
  p.connect(osc, 1, wave, 1);
  for (int b : {index, second}) p.record(b, 0);
  for (int b : {play, wave}) {
    p.record(b, 0);
    p.record(b, 1);
  }
  expect_same_in_both(p, 2048);
}

}  // namespace
}  // namespace dp::pdtest
