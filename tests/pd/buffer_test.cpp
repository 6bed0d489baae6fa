// dp.buffer~ with the buffer objects: writes by dp.poke~ saved by both hosts, messages sent
// to a buffer's name, and channels copied to and from Pd arrays.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "pd_render.h"

namespace dp::pdtest {
namespace {

struct Sound {
  int channels = 0, rate = 0;
  std::vector<float> samples;
};

Sound read_sound(const std::string& file) {
  Sound s;
  SF_INFO info{};
  SNDFILE* f = sf_open(file.c_str(), SFM_READ, &info);
  if (!f) return s;
  s.channels = info.channels;
  s.rate = info.samplerate;
  s.samples.resize(static_cast<size_t>(info.frames * info.channels));
  sf_readf_float(f, s.samples.data(), info.frames);
  sf_close(f);
  return s;
}

// dp.poke~ writes a ramp into channel 2 at indices from dp.count~; Pd saves the buffer by a
// message to its name, dphost with --save; the files hold the same bits.
TEST(PdBuffers, PokeWritesTheSameSamples) {
  Patch p;
  // 2205 frames, all written within the render; later indices lie beyond the end and are
  // skipped, so the few vectors Pd runs on before saving change nothing.
  p.box("buffer~ written 50 2");
  const int count = p.box("dp.count~ 0 100000");
  p.send(count, 0, "bang");
  const int poke = p.box("dp.poke~ written 2");
  const int osc = p.box("dp.phasor~ 123");
  p.connect(osc, 0, poke, 0);
  p.connect(count, 0, poke, 1);
  const std::string from_pd = scratch_folder() + "/poked-pd.wav";
  p.pd_at_end.push_back("written write " + from_pd);
  const Result pd = run_in_pd(p, 4096);
  ASSERT_EQ(pd.status, 0) << pd.console;
  EXPECT_EQ(pd.console.find("error"), std::string::npos) << pd.console;

  // dphost saves after its last vector: the same 4096 frames.
  const std::string from_host = scratch_folder() + "/poked-host.wav";
  Patch q = p;
  q.pd_at_end.clear();
  const Result host = run_in_dphost(q, 4096, 44100, {"--save written=" + from_host});
  ASSERT_EQ(host.status, 0) << host.console;

  const Sound a = read_sound(from_pd), b = read_sound(from_host);
  ASSERT_EQ(a.channels, 2);
  ASSERT_EQ(b.channels, 2);
  ASSERT_EQ(a.samples.size(), b.samples.size());
  for (size_t i = 0; i < a.samples.size(); ++i)
    ASSERT_EQ(std::memcmp(&a.samples[i], &b.samples[i], sizeof(float)), 0)
        << "frame " << i / 2 << " channel " << i % 2 + 1 << ": Pd " << a.samples[i] << ", dphost "
        << b.samples[i];
  // Something was written: the phasor's values in channel 2, none in channel 1.
  float largest = 0;
  for (size_t i = 1; i < a.samples.size(); i += 2) largest = std::fmax(largest, a.samples[i]);
  EXPECT_GT(largest, 0.9f);
  for (size_t i = 0; i < a.samples.size(); i += 2) ASSERT_EQ(a.samples[i], 0.0f);
}

// Channel 2 of a buffer goes to a Pd array and from there into channel 1 of another buffer,
// which dp.index~ reads back exactly.
TEST(PdBuffers, ChannelsToAndFromPdArrays) {
  const std::string file = scratch_folder() + "/ramp.wav";
  {
    SF_INFO info{};
    info.samplerate = 22050;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* f = sf_open(file.c_str(), SFM_WRITE, &info);
    std::vector<float> samples;
    for (int i = 0; i < 300; ++i) {
      samples.push_back(-1.0f);
      samples.push_back(static_cast<float>(i) / 300.0f + 1e-5f);
    }
    sf_writef_float(f, samples.data(), 300);
    sf_close(f);
  }
  Patch p;
  const int source = p.box("buffer~ source " + file);
  const int copy = p.box("buffer~ copy 1 1");
  p.pd_extra_boxes.push_back("obj 300 300 table drawn 10");
  p.send(source, 0, "toarray drawn 2");
  p.send(copy, 0, "fromarray drawn");
  const int count = p.box("dp.count~ 0 1000");
  p.send(count, 0, "bang");
  const int read = p.box("dp.index~ copy");
  p.connect(count, 0, read, 0);
  p.record(read, 0);
  const Result pd = run_in_pd(p, 512);
  ASSERT_EQ(pd.status, 0) << pd.console;
  ASSERT_EQ(pd.tracks.size(), 1u) << pd.console;
  for (int i = 0; i < 512; ++i) {
    // dp.index~ holds the last frame beyond the end.
    const float expected = static_cast<float>(i < 300 ? i : 299) / 300.0f + 1e-5f;
    ASSERT_EQ(pd.tracks[0][static_cast<size_t>(i)], expected) << "frame " << i;
  }
}

// A click on a buffer object in run mode is the other host's double-click: the buffer it names
// prints its summary; so does a click on the dp.buffer~ itself. (A "click" message stands in.)
TEST(PdBuffers, ClickShowsTheBuffer) {
  const std::string more =
      "#X obj 300 10 dp.buffer~ shown 10 2;\n"
      "#X msg 300 40 click 0 0 0 0 0;\n"
      "#X connect 7 0 6 0;\n#X connect 2 0 7 0;\n";
  const Result r =
      run_pd_text(message_patch("dp.index~ shown", {{"click 0 0 0 0 0", 0}}, 10, more));
  ASSERT_EQ(r.status, 0) << r.console;
  EXPECT_EQ(
      lines_with(r.console, "dp.buffer~ shown: 441 frames, 2 channels, 44100 Hz, 10.00 ms").size(),
      2u)
      << r.console;
}

}  // namespace
}  // namespace dp::pdtest

namespace dp::pdtest {
namespace {

// A write that fails on the way (past the file size limit, with the signal for it ignored)
// leaves the file that was there as it was, and the line names the cause, as on the other host.
TEST(PdBuffers, FailedWriteKeepsTheOldFileAndNamesTheCause) {
  const std::string folder = scratch_folder();
  const std::string old_file = folder + "/limit-old.wav", copy = folder + "/limit-copy.wav";
  const std::string patch = "#N canvas 0 0 400 300 10;\n"
                            "#X obj 10 10 dp.buffer~ lim 100 1;\n"
                            "#X obj 10 40 loadbang;\n"
                            "#X msg 10 70 \\; lim write " + old_file + " \\; lim write " + copy +
                            " \\; lim sizeinsamps 441000 \\; lim write " + old_file +
                            " \\; pd quit;\n"
                            "#X connect 1 0 2 0;\n";
  const Result pd = run_pd_text(patch, 60, "trap '' XFSZ; ulimit -f 100; ");
  EXPECT_EQ(pd.status, 0) << pd.console;
  const auto lines = lines_with(pd.console, "error: dp.buffer~ lim: " + old_file +
                                                ": cannot be written: ");
  ASSERT_EQ(lines.size(), 1u) << pd.console;
  EXPECT_NE(lines[0].find("File too large"), std::string::npos) << lines[0];
  std::ifstream a(old_file, std::ios::binary), b(copy, std::ios::binary);
  const std::string old_bytes((std::istreambuf_iterator<char>(a)), {});
  const std::string copy_bytes((std::istreambuf_iterator<char>(b)), {});
  EXPECT_FALSE(copy_bytes.empty());
  EXPECT_EQ(old_bytes, copy_bytes) << "the old file is kept whole";
}

}  // namespace
}  // namespace dp::pdtest
