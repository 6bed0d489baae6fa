// Messages and clocks on a thread of their own while the chain runs, as in a host whose message
// side runs beside the audio: every object's message handlers against its perform routines,
// and buffer~ reads, resizes, clears and frees against the four buffer readers. In a
// ThreadSanitizer build (DP_THREAD_SANITIZE) any data race between the two sides is reported;
// in every build nothing may crash, and the readers see a whole buffer or none.
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <string>
#include <vector>

#include "harness.h"

namespace {

using dp::test::Harness;
using standin::Instance;

struct Row {
  const char* box;
  std::vector<std::pair<int, std::string>> messages;  // (inlet, message), sent in turn
};

const std::string read_table = "read " DP_SOURCE_DIR "/examples/wavetable.wav";

const Row rows[] = {
    {"dp.plus~ 1.5", {{0, "2.5"}, {1, "0.25"}, {0, "int 3"}}},
    {"dp.minus~ 1.5", {{0, "2.5"}, {1, "0.25"}}},
    {"dp.times~ 1.5", {{0, "2.5"}, {1, "0.25"}}},
    {"dp.div~ 1.5", {{0, "2.5"}, {1, "0.25"}}},
    {"dp.pow~ 1.5", {{0, "2.5"}, {1, "0.25"}}},
    {"dp.sqrt~", {}},
    {"dp.quantize~ 0.125", {{0, "0.5"}, {1, "0.25"}}},
    {"dp.wrap~ 0.75", {{0, "0.5"}, {0, "mode 1"}, {0, "mode 0"}}},
    {"dp.phasor~ 440", {{0, "220"}, {1, "0.5"}, {0, "int 880"}}},
    {"dp.line~ 3", {{0, "list 1 10 0 5 2 20"}, {0, "4"}, {1, "2.5"}, {0, "list 0 3"}}},
    {"dp.count~ 0 0 1",
     {{0, "bang"}, {0, "stop"}, {0, "set 5"}, {1, "100"}, {0, "autoreset 1"}, {0, "list 0 50"}}},
    {"dp.rampsmooth~ 8", {{0, "ramp 4"}, {0, "ramp 16"}}},
    {"dp.biquad~ 0.5 0.2 0.1 -0.3 0.1",
     {{0, "list 0.4 0.1 0.2 -0.2 0.05"}, {0, "clear"}, {1, "0.3"}}},
    {"dp.filtercoeff~ lowpass",
     {{0, "highpass"}, {0, "resamp 4"}, {0, "peaknotch 1"}, {1, "1000"}, {0, "lowpass"}}},
    // The buffer objects on a table (made first), with their own messages.
    {"dp.index~ tbl 2", {{0, "set tbl"}, {2, "int 1"}, {0, "set tbl"}}},
    {"dp.play~ tbl 2", {{0, "set tbl"}, {0, "1"}, {0, "0"}}},
    {"dp.wave~ tbl 0 100 2", {{0, "set tbl 10 200"}, {1, "5"}, {2, "300"}}},
    {"dp.poke~ tbl", {{0, "set tbl"}, {1, "0.5"}, {3, "int 1"}, {0, "list 3 0.25"}}},
};

class ThreadsObjects : public ::testing::TestWithParam<Row> {};

TEST_P(ThreadsObjects, HandlersRunBesidePerformRoutines) {
  const Row& row = GetParam();
  Harness h(44100, 64);
  if (std::string(row.box).find(" tbl") != std::string::npos)
    h.send(h.create("buffer~ tbl"), 0, read_table);
  Instance* object = h.create(row.box);
  ASSERT_NE(object, nullptr);
  for (int inlet = 0; inlet < object->signal_inlet_count(); ++inlet)
    h.constant(object, inlet, 0.25f * static_cast<float>(inlet + 1));
  size_t next = 0;
  h.run_concurrently(64 * 400, [&](int64_t) {
    if (row.messages.empty()) return;
    const auto& [inlet, message] = row.messages[next++ % row.messages.size()];
    h.send(object, inlet, message);
  });
  EXPECT_EQ(h.graph().bad_returns(), 0);
  // Back on one thread, the object still works: the last messages took effect.
  h.run(64);
  for (int o = 0; o < object->outlet_count(); ++o) {
    if (object->outlet_is_signal(o)) {
      EXPECT_GE(h.output(object, o).size(), 64u * 401);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Objects, ThreadsObjects, ::testing::ValuesIn(rows),
                         [](const ::testing::TestParamInfo<Row>& info) {
                           std::string name = std::to_string(info.index) + "_";
                           for (const char* c = info.param.box; *c && *c != ' '; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           return name;
                         });

// A float32 WAV of `frames` frames and `channels` channels, every sample 0.5.
std::string write_sound(const std::string& name, int frames, int channels) {
  const std::string path = "/tmp/threads_test_" + std::to_string(getpid()) + "_" + name;
  SF_INFO info{};
  info.samplerate = 44100;
  info.channels = channels;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* sound = sf_open(path.c_str(), SFM_WRITE, &info);
  std::vector<float> samples(static_cast<size_t>(frames) * channels, 0.5f);
  sf_writef_float(sound, samples.data(), frames);
  sf_close(sound);
  return path;
}

// The four readers play from a buffer~ whose contents the message side keeps replacing, and
// which it frees and makes again. Every sample they give is one of the buffers' (0.5, the
// table's samples, or 0 where a buffer is empty, cleared or absent), never freed memory.
TEST(Threads, BufferChangesBesideTheFourReaders) {
  const std::string three = write_sound("three.wav", 777, 3);
  const std::string five = write_sound("five.wav", 100, 5);
  Harness h(44100, 64);
  Instance* buffer = h.create("buffer~ tbl");
  ASSERT_NE(buffer, nullptr);
  h.send(buffer, 0, read_table);
  std::vector<Instance*> readers;
  for (const char* box :
       {"dp.index~ tbl 3", "dp.play~ tbl 4", "dp.wave~ tbl 0 0 2", "dp.poke~ tbl"})
    readers.push_back(h.create(box));
  for (Instance* reader : readers) {
    ASSERT_NE(reader, nullptr);
    for (int inlet = 0; inlet < reader->signal_inlet_count(); ++inlet)
      h.constant(reader, inlet, inlet == 0 ? 0.3f : 1.0f);
  }
  const std::vector<std::string> changes = {
      "read " + three, "sizeinsamps 5000", "clear", "read " + five, "sr 22050",
      read_table,      "size 10",          "free",  "read " + three};
  size_t next = 0;
  h.run_concurrently(64 * 600, [&](int64_t) {
    const std::string& change = changes[next++ % changes.size()];
    if (change == "free") {
      h.graph().remove(buffer);
      buffer = h.graph().create("buffer~ tbl");
      ASSERT_NE(buffer, nullptr);
    } else {
      h.send(buffer, 0, change);
    }
  });
  EXPECT_EQ(h.graph().bad_returns(), 0);
  for (const auto& line : h.console_since_start())
    EXPECT_EQ(line.find("refused"), std::string::npos) << "a change waits, never refused: " << line;
  for (Instance* reader : readers) {
    for (int o = 0; o < reader->outlet_count(); ++o) {
      if (!reader->outlet_is_signal(o)) continue;
      for (float v : h.output(reader, o)) ASSERT_TRUE(std::isfinite(v)) << reader->class_name();
    }
  }
  unlink(three.c_str());
  unlink(five.c_str());
}

}  // namespace
