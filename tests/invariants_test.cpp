// Properties every object of the family keeps, checked once for all of them: each row names an
// object and the boxes it needs, and the same checks run on every row.
//   - one long vector gives the same samples as many short ones (where the object's behaviour
//     does not depend on the vector boundary);
//   - in-place vectors give the same samples as separate ones;
//   - two instances side by side do not disturb each other;
//   - a disabled object leaves its outlets as the host left them;
//   - NaN, infinities and huge values on any inlet are survived (the sanitizer build checks that
//     nothing is read or written outside an array).
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <limits>

#include "harness.h"

namespace {

using dp::test::bits;
using dp::test::Harness;
using standin::Instance;

struct Row {
  const char* box;
  const char* setup;          // a box created first (a buffer~ for the buffer objects), or ""
  std::string setup_message;  // sent to the setup box's inlet 0 after creation, or ""
  bool vector_boundary_free;  // output does not depend on where vectors end
};

const std::string read_table = "read " DP_SOURCE_DIR "/examples/wavetable.wav";

const Row rows[] = {
    {"dp.plus~ 1.5", "", "", true},
    {"dp.minus~ 1.5", "", "", true},
    {"dp.times~ 1.5", "", "", true},
    {"dp.div~ 1.5", "", "", true},
    {"dp.pow~ 1.5", "", "", true},
    {"dp.sqrt~", "", "", true},
    {"dp.quantize~ 0.125", "", "", true},
    {"dp.wrap~ 0.75", "", "", true},
    {"dp.wrap~ 0.75 1", "", "", true},
    {"dp.phasor~ 440", "", "", true},
    {"dp.line~ 3", "", "", true},
    {"dp.count~ 0 0 1", "", "", true},  // autoreset: counts from the first vector on
    {"dp.rampsmooth~ 8", "", "", true},
    {"dp.biquad~ 0.5 0.2 0.1 -0.3 0.1", "", "", true},
    {"dp.filtercoeff~ lowpass", "", "", false},  // designs once per vector from its first sample
    {"dp.filtercoeff~ peaknotch 1", "", "", true},
    // The buffer objects read a 2048-frame table; their inputs (0.25 to 1.5) are times in
    // milliseconds, frame numbers and phases.
    {"dp.index~ tbl", "buffer~ tbl", read_table, true},
    {"dp.play~ tbl", "buffer~ tbl", read_table, false},  // one range test per vector
    {"dp.wave~ tbl", "buffer~ tbl", read_table, false},  // start and end read once per vector
    {"dp.poke~ tbl", "buffer~ tbl", read_table, true},   // writes only: no signal outlets
};

// A different, slowly varying signal for every inlet, so that pairs join to non-trivial values.
float input_sample(int inlet, int i) {
  const double t = static_cast<double>(i);
  return static_cast<float>(0.25 * (inlet + 1) + 0.5 * std::sin(0.01 * t * (inlet + 1)) +
                            (inlet % 2 ? 1e-9 * t : 0.0));
}

struct Outputs {
  std::vector<std::vector<float>> outlets;
};

Outputs run_row(const Row& row, int vector_size, bool in_place, int samples, int instances = 1,
                int which = 0, double sample_rate = 44100) {
  Harness h(sample_rate, vector_size);
  h.set_in_place(in_place);
  if (*row.setup) {
    Instance* s = h.create(row.setup);
    if (s && !row.setup_message.empty()) h.send(s, 0, row.setup_message);
  }
  std::vector<Instance*> made;
  for (int k = 0; k < instances; ++k) made.push_back(h.create(row.box));
  Outputs result;
  if (!made[which]) return result;
  for (Instance* object : made) {
    for (int inlet = 0; inlet < object->signal_inlet_count(); ++inlet) {
      std::vector<float> signal(static_cast<size_t>(samples));
      for (int i = 0; i < samples; ++i) signal[i] = input_sample(inlet, i);
      h.signal(object, inlet, signal);
    }
  }
  h.run(samples);
  for (int o = 0; o < made[which]->outlet_count(); ++o)
    if (made[which]->outlet_is_signal(o)) result.outlets.push_back(h.output(made[which], o));
  return result;
}

void expect_same_bits(const Outputs& a, const Outputs& b, int samples, const std::string& what) {
  ASSERT_EQ(a.outlets.size(), b.outlets.size()) << what;
  for (size_t o = 0; o < a.outlets.size(); ++o) {
    ASSERT_GE(a.outlets[o].size(), static_cast<size_t>(samples)) << what;
    ASSERT_GE(b.outlets[o].size(), static_cast<size_t>(samples)) << what;
    for (int i = 0; i < samples; ++i)
      ASSERT_EQ(bits(a.outlets[o][i]), bits(b.outlets[o][i]))
          << what << ": outlet " << o << ", sample " << i;
  }
}

class Invariants : public ::testing::TestWithParam<Row> {};

TEST_P(Invariants, ShortVectorsInPlaceAndNeighboursChangeNothing) {
  const Row& row = GetParam();
  const int samples = 1024;
  const Outputs reference = run_row(row, 64, false, samples);
  if (reference.outlets.empty()) GTEST_SKIP() << row.box << " has no signal outlet";
  expect_same_bits(reference, run_row(row, 64, true, samples), samples, "in place");
  expect_same_bits(reference, run_row(row, 64, false, samples, 2, 1), samples, "second instance");
  if (row.vector_boundary_free) {
    expect_same_bits(reference, run_row(row, 1, false, samples), samples, "vector size 1");
    expect_same_bits(reference, run_row(row, 1024, true, samples), samples, "vector size 1024");
  }
}

TEST_P(Invariants, DisabledObjectWritesNothing) {
  const Row& row = GetParam();
  Harness h(44100, 64);
  if (*row.setup) {
    Instance* s = h.create(row.setup);
    if (s && !row.setup_message.empty()) h.send(s, 0, row.setup_message);
  }
  Instance* object = h.create(row.box);
  ASSERT_NE(object, nullptr);
  for (int inlet = 0; inlet < object->signal_inlet_count(); ++inlet)
    h.constant(object, inlet, 0.5f);
  h.set_marker(-12345.0f);
  h.set_disabled(object, true);
  h.run(128);
  for (int o = 0; o < object->outlet_count(); ++o) {
    if (!object->outlet_is_signal(o)) continue;
    for (float v : h.output(object, o)) ASSERT_EQ(v, -12345.0f) << row.box << " outlet " << o;
  }
}

TEST_P(Invariants, SurvivesExtremeValuesOnEveryInlet) {
  const Row& row = GetParam();
  const float extremes[] = {std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            3.0e38f,
                            -3.0e38f,
                            4.0e9f,
                            -4.0e9f,
                            1e-40f};
  for (bool in_place : {false, true}) {
    Harness h(44100, 64);
    h.set_in_place(in_place);
    if (*row.setup) {
      Instance* s = h.create(row.setup);
      if (s && !row.setup_message.empty()) h.send(s, 0, row.setup_message);
    }
    Instance* object = h.create(row.box);
    ASSERT_NE(object, nullptr);
    for (int inlet = 0; inlet < object->signal_inlet_count(); ++inlet) {
      for (float v : extremes) {
        h.constant(object, inlet, v);
        h.run(64);
      }
      h.constant(object, inlet, 0.0f);
    }
    // Numbers too, on every inlet that takes them.
    for (int inlet = 0; inlet < object->inlet_count(); ++inlet) {
      for (const char* message : {"float nan", "1e30", "-1e30", "int 2147483647", "-2147483648"})
        h.send(object, inlet, message);
      h.send_float(object, inlet, std::numeric_limits<double>::quiet_NaN());
      h.send_float(object, inlet, std::numeric_limits<double>::infinity());
      h.run(64);
    }
    EXPECT_EQ(h.graph().bad_returns(), 0);
  }
}

// The same properties at odd and large vector sizes and at rates far from the usual ones.
TEST_P(Invariants, HoldAtOtherVectorSizesAndRates) {
  const Row& row = GetParam();
  const int samples = 8192;
  for (double rate : {44100.5, 384000.0, 768000.0}) {
    const Outputs usual = run_row(row, 64, false, samples, 1, 0, rate);
    if (usual.outlets.empty()) GTEST_SKIP() << row.box << " has no signal outlet";
    for (int vector_size : {127, 4096}) {
      const std::string at =
          std::to_string(rate) + " Hz, vector size " + std::to_string(vector_size);
      const Outputs reference = run_row(row, vector_size, false, samples, 1, 0, rate);
      expect_same_bits(reference, run_row(row, vector_size, true, samples, 2, 1, rate), samples,
                       at + ", in place, second instance");
      if (row.vector_boundary_free) expect_same_bits(usual, reference, samples, at);
    }
  }
}

// A float32 WAV whose every sample tells its frame and channel apart.
std::string write_shaped_sound(const std::string& name, int frames, int channels) {
  const std::string path = "/tmp/invariants_" + std::to_string(getpid()) + "_" + name;
  SF_INFO info{};
  info.samplerate = 44100;
  info.channels = channels;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* sound = sf_open(path.c_str(), SFM_WRITE, &info);
  std::vector<float> samples(static_cast<size_t>(frames) * channels);
  for (int f = 0; f < frames; ++f)
    for (int c = 0; c < channels; ++c)
      samples[static_cast<size_t>(f) * channels + c] =
          static_cast<float>(std::sin(0.01 * f) * 0.5 + 0.1 * c);
  sf_writef_float(sound, samples.data(), frames);
  sf_close(sound);
  return path;
}

// The buffer readers on buffers of 3 and 5 channels, with a read of a file of another length
// and channel count between two vectors: the same samples in place as apart, every one finite,
// and (in the sanitizer build) nothing read outside the buffer.
TEST(BufferReaders, ReadOddChannelCountsAndAFileReadBetweenVectors) {
  const std::string three = write_shaped_sound("three.wav", 1000, 3);
  const std::string five = write_shaped_sound("five.wav", 700, 5);
  const std::string one = write_shaped_sound("one.wav", 50, 1);
  struct Shape {
    const std::string* first;
    const std::string* then;
  } shapes[] = {{&three, &five}, {&five, &one}, {&three, &one}, {&five, &three}};
  for (const Row& row : rows) {
    if (!*row.setup) continue;
    for (const Shape& shape : shapes) {
      std::vector<std::vector<float>> outputs[2];
      for (bool in_place : {false, true}) {
        Harness h(44100, 64);
        h.set_in_place(in_place);
        Instance* buffer = h.create("buffer~ tbl");
        h.send(buffer, 0, "read " + *shape.first);
        Instance* object = h.create(row.box);
        ASSERT_NE(object, nullptr) << row.box;
        for (int inlet = 0; inlet < object->signal_inlet_count(); ++inlet) {
          std::vector<float> signal(1024);
          for (int i = 0; i < 1024; ++i) signal[i] = 40.0f * input_sample(inlet, i);
          h.signal(object, inlet, signal);
        }
        h.run(512);
        h.send(buffer, 0, "read " + *shape.then);
        h.run(512);
        EXPECT_EQ(h.graph().bad_returns(), 0);
        for (int o = 0; o < object->outlet_count(); ++o) {
          if (!object->outlet_is_signal(o)) continue;
          outputs[in_place].push_back(h.output(object, o));
          for (float v : h.output(object, o)) ASSERT_TRUE(std::isfinite(v)) << row.box;
        }
      }
      ASSERT_EQ(outputs[0].size(), outputs[1].size());
      for (size_t o = 0; o < outputs[0].size(); ++o)
        for (size_t i = 0; i < outputs[0][o].size(); ++i)
          ASSERT_EQ(bits(outputs[0][o][i]), bits(outputs[1][o][i]))
              << row.box << " outlet " << o << " sample " << i << ": in place differs";
    }
  }
  for (const std::string* file : {&three, &five, &one}) unlink(file->c_str());
}

INSTANTIATE_TEST_SUITE_P(Objects, Invariants, ::testing::ValuesIn(rows),
                         [](const ::testing::TestParamInfo<Row>& info) {
                           std::string name = std::to_string(info.index) + "_";
                           for (const char* c = info.param.box; *c && *c != ' '; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           return name;
                         });

}  // namespace
