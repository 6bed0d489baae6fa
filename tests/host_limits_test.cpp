// What the stand-in host gives an object and how its bookkeeping grows: a box that asks for
// more signal inlets than the host gives is refused, and connecting, building the chain and
// tearing down visit work in proportion to the boxes and lines, never to their square.
#include <sndfile.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "harness.h"
#include "sound_formats.h"

namespace {

using dp::test::Harness;
using standin::Instance;

std::string dac_with_channels(int count) {
  std::string text = "dac~";
  for (int k = 1; k <= count; ++k) text.append(" ").append(std::to_string(k));
  return text;
}

TEST(HostLimits, ADacWithMoreChannelsThanInletsIsRefusedWithOneLine) {
  Harness h;
  Instance* most = h.create(dac_with_channels(256));
  ASSERT_NE(most, nullptr);
  EXPECT_EQ(most->signal_inlet_count(), 256);
  Instance* source = h.create("sig~ 0.5");
  h.connect(source, 0, most, 255);
  h.run(64);
  EXPECT_TRUE(h.console_since_start().empty());

  for (int count : {257, 1024}) {
    const size_t before = h.console().size();
    EXPECT_EQ(h.try_create(dac_with_channels(count)), nullptr) << count;
    ASSERT_EQ(h.console().size(), before + 1) << count;
    EXPECT_NE(h.console().back().find("at most 256 inlets"), std::string::npos)
        << h.console().back();
  }
  h.run(64);
  EXPECT_EQ(h.memory_change().records, 2) << "the refused boxes left no record behind";
}

// Any object that asks for more signal inlets than the host gives, or for a negative number,
// is freed again (its free method runs, giving back what it took) and not created.
TEST(HostLimits, AnObjectAskingForMoreSignalInletsIsNotCreated) {
  standin::add_search_path(DP_FIXTURE_DIR);
  Harness h;
  struct Case {
    int count;
    bool created;
  } cases[] = {{0, true}, {256, true}, {257, false}, {100000, false}, {-1, false}};
  for (const Case& c : cases) {
    const size_t before = h.console().size();
    Instance* box = h.try_create("inlets~ " + std::to_string(c.count));
    EXPECT_EQ(box != nullptr, c.created) << c.count;
    if (c.created) {
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->signal_inlet_count(), c.count);
      h.remove(box);
      continue;
    }
    ASSERT_EQ(h.console().size(), before + 1) << c.count;
    EXPECT_NE(h.console().back().find("asks for " + std::to_string(c.count) + " signal inlets"),
              std::string::npos)
        << h.console().back();
  }
  const standin::MemoryBalance change = h.memory_change();
  EXPECT_EQ(change, standin::MemoryBalance{}) << "records " << change.records << ", clocks "
                                             << change.clocks << ", blocks " << change.blocks;
}

// The work done for a graph of n boxes: a chain of sig~ boxes, each feeding the next by signal,
// with a fan of message lines into one box and one out of another, built, run, and torn down.
int64_t steps_for(int n) {
  int64_t steps = 0;
  {
    standin::Graph graph;
    std::vector<Instance*> boxes;
    Instance* fan = graph.create("sig~ 1");
    Instance* source = graph.create("message 0");
    for (int k = 0; k < n; ++k) {
      boxes.push_back(graph.create("sig~ 0"));
      if (k > 0) graph.connect(boxes[k - 1], 0, boxes[k], 0);
      Instance* message = graph.create("message 1");
      graph.connect(message, 0, fan, 0);
      graph.connect(source, 0, boxes[k], 0);
    }
    std::string why;
    EXPECT_FALSE(graph.connect(source, 0, boxes[0], 0, &why));
    EXPECT_EQ(why, "connect: already connected");
    graph.run(1);
    // A removal in the middle visits only that box's connections.
    graph.remove(boxes[static_cast<size_t>(n / 2)]);
    graph.run(1);
    steps = graph.bookkeeping_steps();
  }
  return steps;
}

int64_t teardown_steps_for(int n) {
  auto graph = std::make_unique<standin::Graph>();
  Instance* previous = nullptr;
  Instance* fan = graph->create("sig~ 1");
  for (int k = 0; k < n; ++k) {
    Instance* box = graph->create("sig~ 0");
    if (previous) graph->connect(previous, 0, box, 0);
    graph->connect(fan, 0, box, 0);  // one box feeding every other: the widest fan there is
    previous = box;
  }
  graph->run(1);
  const int64_t before = graph->bookkeeping_steps();
  graph->clear();  // what the destructor does
  return graph->bookkeeping_steps() - before;
}

TEST(HostLimits, ConnectingBuildingAndTearingDownGrowLinearly) {
  const int64_t small = steps_for(2000), large = steps_for(8000);
  EXPECT_GT(small, 2000);
  // Four times the boxes: about four times the work, far from the sixteen of a square.
  EXPECT_LT(large, 5 * small) << small << " steps for 2000 boxes, " << large << " for 8000";

  const int64_t small_teardown = teardown_steps_for(2000),
                large_teardown = teardown_steps_for(8000);
  EXPECT_LT(large_teardown, 5 * small_teardown)
      << small_teardown << " steps for 2000 boxes, " << large_teardown << " for 8000";
}

// The lengths each written format can hold: WAV any (RF64 past 4 GB), AIFF and AU up to 4 GB of
// data, FLAC up to 2^36 - 1 frames.
TEST(HostLimits, SoundFormatsHoldTheLengthsTheirSizeFieldsCount) {
  constexpr int64_t four_gb = int64_t{1} << 32;
  struct Case {
    int format;
    int64_t frames;
    int channels;
    bool fits;
  } cases[] = {
      {SF_FORMAT_WAV | SF_FORMAT_FLOAT, four_gb, 8, true},
      {SF_FORMAT_AIFF | SF_FORMAT_FLOAT, four_gb / 4 - (1 << 16), 1, true},
      {SF_FORMAT_AIFF | SF_FORMAT_FLOAT, four_gb / 4, 1, false},
      {SF_FORMAT_AIFF | SF_FORMAT_FLOAT, four_gb / 8, 2, false},
      {SF_FORMAT_AU | SF_FORMAT_FLOAT, four_gb / 8 - (1 << 16), 2, true},
      {SF_FORMAT_AU | SF_FORMAT_FLOAT, four_gb / 8, 2, false},
      {SF_FORMAT_FLAC | SF_FORMAT_PCM_24, (int64_t{1} << 36) - 1, 8, true},
      {SF_FORMAT_FLAC | SF_FORMAT_PCM_24, int64_t{1} << 36, 1, false},
      {SF_FORMAT_CAF | SF_FORMAT_FLOAT, four_gb, 8, true},
      {SF_FORMAT_W64 | SF_FORMAT_FLOAT, four_gb, 8, true},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_EQ(dp::files::format_can_hold(c.format, c.frames, c.channels, &why), c.fits)
        << std::hex << c.format << std::dec << ", " << c.frames << " frames of " << c.channels;
    EXPECT_EQ(why.empty(), c.fits) << why;
  }
}

// A WAV file is begun as RF64 and is a plain WAV when it is closed at a size WAV holds.
TEST(HostLimits, AShortWavIsWrittenAsPlainWav) {
  char name[] = "/tmp/host_limits_XXXXXX";
  const int descriptor = mkstemp(name);
  ASSERT_GE(descriptor, 0);
  SF_INFO info{};
  info.channels = 1;
  info.samplerate = 44100;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* sound = dp::files::open_sound_for_writing(descriptor, &info);
  ASSERT_NE(sound, nullptr);
  const float samples[4] = {0.5f, -0.5f, 0.25f, 1.0f};
  EXPECT_EQ(sf_writef_float(sound, samples, 4), 4);
  EXPECT_EQ(sf_close(sound), 0);
  char header[4] = {};
  EXPECT_EQ(pread(descriptor, header, 4, 0), 4);
  EXPECT_EQ(std::string(header, 4), "RIFF");
  close(descriptor);
  unlink(name);
}

}  // namespace
