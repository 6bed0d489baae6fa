// Multichannel signals (Pd 0.54 and later): every object fed multichannel signals runs one
// record per channel, and each channel gives the bits a box of its own gives with that
// channel's inputs and the same messages; inputs of fewer channels repeat (channel c reads
// their channel c modulo their count), as for Pd's own objects.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstring>
#include <string>
#include <vector>

#include "pd_render.h"

namespace dp::pdtest {
namespace {

bool pd_has_multichannel() {
  static const bool has = [] {
    const Result r = run_pd_text(message_patch("snake~ in 2", {}));
    return r.console.find("couldn't create") == std::string::npos;
  }();
  return has;
}

#define SKIP_UNLESS_MULTICHANNEL() \
  if (!pd_has_multichannel()) GTEST_SKIP() << "this Pd has no multichannel signals"

// A mono buffer whose frame i holds i / 64, for the buffer objects.
std::string buffer_file() {
  const std::string file = scratch_folder() + "/ramp.wav";
  SF_INFO info{};
  info.samplerate = 44100;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* f = sf_open(file.c_str(), SFM_WRITE, &info);
  std::vector<float> frames(4096);
  for (size_t i = 0; i < frames.size(); ++i) frames[i] = static_cast<float>(i) / 64.0f;
  sf_writef_float(f, frames.data(), static_cast<sf_count_t>(frames.size()));
  sf_close(f);
  return file;
}

// An object fed at some inlets, each channel c by a box of its own ("%c" in the text is c).
struct Feed {
  int inlet;
  std::string source;
  int channels = 0;  // 0: as many as the object's channels
};
struct Object {
  std::string box;
  std::vector<Feed> feeds;
  std::vector<Message> messages;  // sent to every box of the object, after DSP starts
  int outlets;                    // signal outlets recorded
};

std::string with_channel(std::string text, int c) {
  for (size_t at; (at = text.find("%c")) != std::string::npos;)
    text.replace(at, 2, std::to_string(c));
  return text;
}

// One box of the object fed multichannel signals, and `channels` boxes fed the channels one
// each; the recorded tracks: for each outlet, the multichannel box's channels, then the boxes'.
void add_object(Patch& p, const Object& o, int channels) {
  const int multi = p.box(o.box);
  std::vector<int> singles;
  for (int c = 0; c < channels; ++c) singles.push_back(p.box(o.box));
  for (const Feed& f : o.feeds) {
    const int width = f.channels ? f.channels : channels;
    const int in = p.box("snake~ in " + std::to_string(width));
    std::vector<int> sources;
    for (int c = 0; c < width; ++c) {
      sources.push_back(p.box(with_channel(f.source, c)));
      p.connect(sources.back(), 0, in, c);
    }
    p.connect(in, 0, multi, f.inlet);
    for (int c = 0; c < channels; ++c) p.connect(sources[c % width], 0, singles[c], f.inlet);
  }
  for (const Message& m : o.messages) {
    p.send(multi, m.inlet, m.text);
    for (int s : singles) p.send(s, m.inlet, m.text);
  }
  for (int j = 0; j < o.outlets; ++j) {
    const int out = p.box("snake~ out " + std::to_string(channels));
    p.connect(multi, j, out, 0);
    for (int c = 0; c < channels; ++c) p.record(out, c);
    for (int s : singles) p.record(s, j);
  }
}

void expect_channels_as_boxes(const std::vector<Object>& objects, int channels);

// Pd's soundfiler writes at most 64 tables at once: the objects go in patches of as many as fit
// (in Pd64 the recording takes a plain outlet's hi-res companion too).
void expect_channels_as_boxes_in_parts(const std::vector<Object>& objects, int channels) {
  std::vector<Object> part;
  int tracks = 0;
  for (const Object& o : objects) {
    const int more = o.outlets * 3 * channels;
    if (tracks + more > 64) {
      expect_channels_as_boxes(part, channels);
      part.clear();
      tracks = 0;
    }
    part.push_back(o);
    tracks += more;
  }
  if (!part.empty()) expect_channels_as_boxes(part, channels);
}

void expect_channels_as_boxes(const std::vector<Object>& objects, int channels) {
  Patch p;
  p.box("buffer~ mc " + buffer_file());
  for (const Object& o : objects) add_object(p, o, channels);
  const Result pd = run_in_pd(p, 1024);
  ASSERT_EQ(pd.status, 0) << pd.console;
  EXPECT_EQ(pd.console.find("error"), std::string::npos) << pd.console;
  // Compared as Pd had them (in Pd64, a plain outlet's pair joined, through snake~ too).
  ASSERT_EQ(pd.wide.size(), p.recorded.size()) << pd.console;
  size_t track = 0;
  for (const Object& o : objects) {
    for (int j = 0; j < o.outlets; ++j, track += 2 * channels) {
      for (int c = 0; c < channels; ++c) {
        const auto& multi = pd.wide[track + c];
        const auto& single = pd.wide[track + channels + c];
        ASSERT_EQ(multi.size(), single.size());
        EXPECT_EQ(std::memcmp(multi.data(), single.data(), multi.size() * sizeof(double)), 0)
            << o.box << ", " << channels << " channels: outlet " << j << " channel " << c
            << " differs from a box of its own (frame 100: " << multi[100] << " against "
            << single[100] << ")";
      }
    }
  }
}

const std::vector<Object> every_object = {
    {"dp.plus~ 0.5", {{0, "osc~ 1%c1"}, {2, "osc~ 2%c3"}}, {}, 2},
    {"dp.minus~", {{0, "osc~ 1%c1"}}, {{"0.25", 2}}, 2},
    {"dp.times~ 3", {{0, "osc~ 1%c1"}, {1, "osc~ 3%c7"}}, {}, 2},
    {"dp.div~", {{0, "osc~ 1%c1"}, {2, "sig~ 2.%c"}}, {}, 2},
    {"dp.pow~ 2", {{0, "phasor~ 1%c1"}}, {}, 2},
    {"dp.sqrt~", {{0, "phasor~ 1%c1"}}, {}, 2},
    {"dp.quantize~ 0.1", {{0, "osc~ 1%c1"}}, {}, 2},
    {"dp.wrap~ 0.3", {{0, "osc~ 1%c1"}}, {{"mode 1", 0}}, 2},
    {"dp.phasor~", {{0, "sig~ 44%c.5"}}, {{"0.25", 2}}, 2},
    {"dp.line~", {{0, "sig~ %c"}}, {{"1 20", 0}}, 2},
    {"dp.count~ 0 300", {{0, "sig~ %c"}}, {{"bang", 0}}, 2},
    {"dp.rampsmooth~ 16", {{0, "osc~ 1%c1"}}, {}, 2},
    {"dp.biquad~ 0.2 0.4 0.2 -0.5 0.3", {{0, "osc~ 1%c1"}, {4, "sig~ 0.%c"}}, {}, 2},
    {"dp.filtercoeff~ lowpass", {{0, "sig~ 5%c0"}, {4, "sig~ 0.%c7"}}, {}, 4},
    {"dp.index~ mc", {{0, "sig~ 7%c.5"}}, {}, 1},
    {"dp.play~ mc", {{0, "sig~ 1%c"}}, {}, 1},
    {"dp.wave~ mc", {{0, "phasor~ 3%c"}}, {}, 1},
};

TEST(PdMultichannel, EachChannelGivesTheBitsOfABoxOfItsOwn) {
  SKIP_UNLESS_MULTICHANNEL();
  for (int channels : {2, 3}) {
    SCOPED_TRACE(std::to_string(channels) + " channels");
    expect_channels_as_boxes_in_parts(every_object, channels);
  }
}

// Inputs of fewer channels than the widest repeat: one of 1 channel goes to every channel, one
// of 2 into a box of 3 gives its first channel again to the third.
TEST(PdMultichannel, InputsOfFewerChannelsRepeat) {
  SKIP_UNLESS_MULTICHANNEL();
  expect_channels_as_boxes({{"dp.plus~", {{0, "osc~ 1%c1"}, {2, "osc~ 2%c3", 2}}, {}, 2},
                            {"dp.times~", {{0, "osc~ 1%c1", 1}, {2, "osc~ 2%c3"}}, {}, 2},
                            {"dp.phasor~", {{0, "sig~ 44%c", 2}, {1, "sig~ 0.0%c1"}}, {}, 2}},
                           3);
}

// Channels are made when the chain is built; one made then gets the messages the box had
// before (here a number that sets dp.times~'s operand, sent as the patch loads).
TEST(PdMultichannel, ChannelsMadeLaterGetTheBoxsMessages) {
  SKIP_UNLESS_MULTICHANNEL();
  Patch p;
  const int multi = p.box("dp.times~ 2");
  const int single = p.box("dp.times~ 2");
  const int in = p.box("snake~ in 2");
  const int out = p.box("snake~ out 2");
  const int a = p.box("osc~ 110");
  const int b = p.box("osc~ 230");
  p.connect(a, 0, in, 0);
  p.connect(b, 0, in, 1);
  p.connect(in, 0, multi, 0);
  p.connect(multi, 0, out, 0);
  p.connect(b, 0, single, 0);
  const int first = static_cast<int>(p.boxes.size());
  p.pd_extra_boxes = {"obj 300 300 loadbang", "msg 300 330 3"};
  p.pd_extra_lines = {std::to_string(first) + " 0 " + std::to_string(first + 1) + " 0",
                      std::to_string(first + 1) + " 0 " + std::to_string(multi) + " 2",
                      std::to_string(first + 1) + " 0 " + std::to_string(single) + " 2"};
  p.record(out, 1);
  p.record(single, 0);
  const Result pd = run_in_pd(p, 256);
  ASSERT_EQ(pd.status, 0) << pd.console;
  ASSERT_EQ(pd.wide.size(), 2u) << pd.console;
  EXPECT_EQ(pd.wide[0], pd.wide[1]);
  EXPECT_NE(pd.wide[0][100], 0.0);
}

// dp.poke~ writes each channel's values at each channel's positions, as boxes of its own do.
TEST(PdMultichannel, PokeWritesEveryChannel) {
  SKIP_UNLESS_MULTICHANNEL();
  Patch p;
  p.box("buffer~ multi 1");
  p.box("buffer~ single 1");
  const int multi = p.box("dp.poke~ multi");
  const int in_values = p.box("snake~ in 3");
  const int in_frames = p.box("snake~ in 3");
  p.connect(in_values, 0, multi, 0);
  p.connect(in_frames, 0, multi, 1);
  for (int c = 0; c < 3; ++c) {
    const int value = p.box("sig~ 1" + std::to_string(c) + ".25");
    const int frame = p.box("sig~ " + std::to_string(5 * c + 1));
    const int single = p.box("dp.poke~ single");
    p.connect(value, 0, in_values, c);
    p.connect(frame, 0, in_frames, c);
    p.connect(value, 0, single, 0);
    p.connect(frame, 0, single, 1);
  }
  const int frames = p.box("dp.count~ 0 16 1");
  for (const char* name : {"multi", "single"}) {
    const int read = p.box(std::string("dp.index~ ") + name);
    p.connect(frames, 0, read, 0);
    p.record(read, 0);
  }
  const Result pd = run_in_pd(p, 512);
  ASSERT_EQ(pd.status, 0) << pd.console;
  ASSERT_EQ(pd.tracks.size(), 2u) << pd.console;
  EXPECT_EQ(pd.tracks[0], pd.tracks[1]);
  EXPECT_EQ(pd.tracks[0][30 * 16 + 11], 12.25f);  // channel 2's value at frame 11
}

}  // namespace
}  // namespace dp::pdtest
