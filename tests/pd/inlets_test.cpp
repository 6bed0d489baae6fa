// Numbers and messages on every kind of inlet, connection flags as a patch is rewired, the
// rate and clocks: probe~ prints what the binding hands it.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <iterator>
#include <sstream>
#include <utility>

#include "pd_render.h"

namespace dp::pdtest {
namespace {

const std::vector<Message> every_kind = {
    {"5", 0},                // main inlet: a whole number is an int
    {"6.5", 1},              // secondary signal inlet, connected
    {"7", 2},                // secondary signal inlets, unconnected
    {"8", 3},                //
    {"9", 4},                // the number-only inlet
    {"bang", 2},             // Pd forwards other messages of a signal inlet
    {"list 10.5", 3},        // the class's list handler takes it whole
    {"typed 1 2.5 foo", 1},  // converted to the handler's kinds
    {"any a 1 2.5", 3},
    {"list 11", 4},  // a one-number list at the number inlet is that number
};

// The inlet the probe saw each message come in by.
const std::vector<std::string> every_kind_lines = {
    "probe~: int 5 at inlet 0",
    "probe~: float 6.5 at inlet 1",
    "probe~: int 7 at inlet 2",
    "probe~: int 8 at inlet 3",
    "probe~: number inlet float 9 at inlet 4",
    "probe~: bang at inlet 2",
    "probe~: list float:10.5 at inlet 3",
    "probe~: typed 1 2.5 foo at inlet 1",
    "probe~: any sym:a int:1 float:2.5 at inlet 3",
    "probe~: number inlet float 11 at inlet 4",
};

// Inlet 1 fed by sig~ 1, so that it is connected: the first box after a message_patch's own.
std::string feed_inlet_1(size_t messages) {
  return "#X obj 300 10 sig~ 1;\n#X connect " + std::to_string(messages + 5) + " 0 0 1;\n";
}

std::vector<std::string> probe_lines(const Result& r) {
  std::vector<std::string> lines;
  for (std::string line : lines_with(r.console, "probe~")) {
    line = line.substr(line.find("probe~"));
    if (line.rfind("probe~: new", 0) != 0 && line.rfind("probe~: dsp", 0) != 0 &&
        line.find("read once per vector") == std::string::npos)
      lines.push_back(line);
  }
  return lines;
}

TEST(PdInlets, EveryKindOfInletNamesItself) {
  // With DSP off and on: the numbers do not wait for a vector.
  for (const char* dsp : {"0", "1"}) {
    std::vector<Message> messages = {{std::string("; pd dsp ") + dsp, 0}};
    messages.insert(messages.end(), every_kind.begin(), every_kind.end());
    const Result r =
        run_pd_text(message_patch("probe~", messages, 10, feed_inlet_1(messages.size())));
    ASSERT_EQ(r.status, 0) << r.console;
    EXPECT_EQ(probe_lines(r), every_kind_lines) << "dsp " << dsp << "\n" << r.console;
  }
}

TEST(PdInlets, UnknownMessagesAreRefusedAsOnTheOtherHost) {
  const Result r = run_pd_text(message_patch(
      "probe~", {{"foo", 2}, {"typed x", 4}, {"typed x", 0}, {"symbol s", 0}, {"dsp", 0}}));
  ASSERT_EQ(r.status, 0) << r.console;
  const std::vector<std::string> expected = {
      "probe~: doesn't understand \"foo\"",
      "probe~: inlet 4 takes only numbers, not \"typed\"",
      "probe~ \"typed\": argument 1 (x) must be a number",
      "probe~: doesn't understand \"symbol\"",
      "probe~'",  // Pd refuses "dsp" itself: "bad arguments for message 'dsp' to object 'probe~'"
  };
  EXPECT_EQ(probe_lines(r), expected) << r.console;
}

TEST(PdInlets, PollingFallbackDeliversNumbersOnUnconnectedInletsAtTheNextVector) {
  const Result r =
      run_pd_text(message_patch("probe~", {{"; pd dsp 1", 0}, {"7", 2}, {"5", 0}, {"9", 4}}, 10,
                                feed_inlet_1(4)),
                  60, "DP_PD_POLL_INLETS=1 ");
  ASSERT_EQ(r.status, 0) << r.console;
  const std::vector<std::string> expected = {
      "probe~: int 5 at inlet 0", "probe~: number inlet float 9 at inlet 4",
      "probe~: int 7 at inlet 2",  // at the first vector, after the messages
  };
  EXPECT_EQ(probe_lines(r), expected) << r.console;
  EXPECT_EQ(lines_with(r.console, "read once per vector instead").size(), 1u) << r.console;
}

// Unconnected signal inlets read zeros, whatever numbers they were sent: outlet 0 is the sum
// of the four inlets, and only inlet 1 (sig~ 1) is connected.
TEST(PdInlets, UnconnectedSignalInletsReadZeros) {
  Patch p;
  const int probe = p.box("probe~");
  const int one = p.box("sig~ 1");
  p.connect(one, 0, probe, 1);
  p.send(probe, 2, "7");
  p.send(probe, 3, "8");
  p.send(probe, 0, "2.5");
  p.record(probe, 0);
  for (const char* environment : {"", "DP_PD_POLL_INLETS=1 ", "DP_PD_KEEP_FILLS=1 "}) {
    const Result r = run_in_pd(p, 256, 44100, 0, environment);
    ASSERT_EQ(r.tracks.size(), 1u) << r.console;
    for (float v : r.tracks[0]) ASSERT_EQ(v, 1.0f) << environment << r.console;
  }
}

// The same in a subpatch of larger, upsampled vectors (the zeros the binding hands out must
// be as long), with inlet 1 fed by a Pd +~ whose own right inlet Pd fills with its number:
// every sample the probe sums is 1 + 2.
TEST(PdInlets, UnconnectedSignalInletsReadZerosInLargerVectors) {
  const std::string text =
      "#N canvas 0 0 800 600 10;\n"
      "#N canvas 0 0 400 300 big 0;\n"
      "#X obj 10 10 block~ 256 1 4;\n"  // 0
      "#X obj 10 40 sig~ 1;\n"          // 1
      "#X obj 10 70 +~;\n"              // 2
      "#X obj 10 100 probe~;\n"         // 3
      "#X obj 10 130 print~ big;\n"     // 4
      "#X obj 100 10 r tick;\n"         // 5
      "#X obj 200 10 loadbang;\n"       // 6
      "#X msg 200 40 2;\n"              // 7
      "#X msg 250 40 7;\n"              // 8
      "#X connect 1 0 2 0;\n#X connect 2 0 3 1;\n#X connect 3 0 4 0;\n#X connect 5 0 4 0;\n"
      "#X connect 6 0 7 0;\n#X connect 6 0 8 0;\n#X connect 7 0 2 1;\n#X connect 8 0 3 2;\n"
      "#X restore 10 10 pd big;\n"
      "#X obj 200 10 loadbang;\n"
      "#X msg 200 40 \\; pd dsp 1;\n"
      "#X obj 200 70 delay 10;\n"
      "#X msg 200 100 \\; tick bang;\n"
      "#X obj 300 70 delay 30;\n"
      "#X msg 300 100 \\; pd quit;\n"
      "#X connect 1 0 2 0;\n#X connect 1 0 3 0;\n#X connect 3 0 4 0;\n"
      "#X connect 1 0 5 0;\n#X connect 5 0 6 0;\n";
  for (const char* environment : {"", "DP_PD_POLL_INLETS=1 ", "DP_PD_KEEP_FILLS=1 "}) {
    const Result r = run_pd_text(text, 60, environment);
    ASSERT_EQ(r.status, 0) << r.console;
    const std::string printed = r.console.substr(r.console.find("big:") + 4);
    std::istringstream words(printed);
    int threes = 0;
    for (std::string w; words >> w;) {
      if (w.rfind("probe~", 0) == 0 || w == "error:") break;
      ASSERT_EQ(w, "3") << environment << r.console;
      ++threes;
    }
    EXPECT_EQ(threes, 256) << environment << r.console;
  }
}

std::vector<std::string> dsp_lines(const Result& r) {
  std::vector<std::string> lines;
  for (const std::string& line : lines_with(r.console, "probe~: dsp "))
    lines.push_back(line.substr(line.find("in ")));
  return lines;
}

// Boxes after message_patch's own (4 messages: box 9 is the first): two sig~ into inlet 1, a
// message box into inlet 3 (a connection, not a signal one), outlet 0 into dp.sqrt~; then the
// patch is rewired while DSP runs, and Pd calls the dsp method again each time.
TEST(PdInlets, ConnectionFlagsFollowRewiring) {
  const std::string more =
      "#X obj 300 10 sig~ 2;\n"     // 9
      "#X obj 300 40 sig~ 3;\n"     // 10
      "#X msg 300 70 foo;\n"        // 11
      "#X obj 300 100 dp.sqrt~;\n"  // 12
      "#X connect 9 0 0 1;\n#X connect 10 0 0 1;\n#X connect 11 0 0 3;\n#X connect 0 0 12 0;\n";
  const Result r =
      run_pd_text(message_patch("probe~",
                                {{"; pd dsp 1", 0},
                                 {"; @CANVAS@ connect 9 0 0 2", 0},
                                 {"; @CANVAS@ disconnect 9 0 0 1, disconnect 10 0 0 1", 0},
                                 {"; @CANVAS@ disconnect 0 0 12 0, connect 0 1 12 0", 0}},
                                10, more));
  ASSERT_EQ(r.status, 0) << r.console;
  const std::vector<std::string> expected = {
      "in 0 1 0 0 out 1 0 n 64 sr 44100 rate 44100",  // DSP on
      "in 0 1 1 0 out 1 0 n 64 sr 44100 rate 44100",  // inlet 2 connected
      "in 0 1 1 0 out 1 0 n 64 sr 44100 rate 44100",  // one of two lines into inlet 1 gone
      "in 0 0 1 0 out 1 0 n 64 sr 44100 rate 44100",  // and the other
      "in 0 0 1 0 out 0 0 n 64 sr 44100 rate 44100",  // outlet 0 disconnected
      "in 0 0 1 0 out 0 1 n 64 sr 44100 rate 44100",  // outlet 1 connected
  };
  EXPECT_EQ(dsp_lines(r), expected) << r.console;
}

// The rate of the dsp call in progress: an upsampled subpatch runs at twice Pd's rate, and
// sys_getsr says so during its dsp call (and Pd's own rate outside one).
TEST(PdInlets, SampleRateOfTheDspCallInProgress) {
  const std::string text =
      "#N canvas 0 0 800 600 10;\n"
      "#N canvas 0 0 400 300 up 0;\n"
      "#X obj 10 10 block~ 64 1 2;\n"
      "#X obj 10 40 probe~;\n"
      "#X restore 10 10 pd up;\n"
      "#X obj 200 10 loadbang;\n"
      "#X msg 200 40 \\; pd dsp 1 \\; pd quit;\n"
      "#X connect 1 0 2 0;\n";
  const Result r = run_pd_text(text);
  ASSERT_EQ(r.status, 0) << r.console;
  EXPECT_EQ(dsp_lines(r), std::vector<std::string>{"in 0 0 0 0 out 0 0 n 64 sr 88200 rate 88200"})
      << r.console;
}

// A clock runs on Pd's scheduler: the bang comes the logical time asked for after the message,
// between vectors, and the clock of a freed box never runs.
// A number at a signal inlet of an object without number handlers is a constant signal there,
// as for Pd's own objects ([sqrt~] given 4 outputs 2), until a signal is connected to it.
TEST(PdInlets, NumbersAtSignalInletsOfObjectsWithoutNumberHandlersAreConstantSignals) {
  const std::string file = scratch_folder() + "/frames.wav";
  {
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* f = sf_open(file.c_str(), SFM_WRITE, &info);
    std::vector<float> frames(32);
    for (int i = 0; i < 32; ++i) frames[static_cast<size_t>(i)] = static_cast<float>(i);
    sf_writef_float(f, frames.data(), 32);
    sf_close(f);
  }
  struct Case {
    const char* box;
    std::vector<std::pair<int, const char*>> numbers;  // inlet, number
    bool fed;                                          // inlet 0 gets [sig~ 9]
    float plain;                                       // outlet 0 after 512 frames
  };
  const Case cases[] = {
      {"dp.sqrt~", {{0, "4"}}, false, 2.0f},
      {"dp.sqrt~", {{1, "2.25"}}, false, 1.5f},          // the hi-res inlet alone
      {"dp.sqrt~", {{0, "4"}, {0, "16"}}, false, 4.0f},  // the last number counts
      {"dp.sqrt~", {{0, "4"}}, true, 3.0f},              // a signal goes before the number
      {"dp.rampsmooth~ 64", {{0, "5"}}, false, 5.0f},
      {"dp.index~ frames", {{0, "5"}, {1, "2"}}, false, 7.0f},
  };
  Patch p;
  p.box("buffer~ frames " + file);
  const int nine = p.box("sig~ 9");
  for (const Case& c : cases) {
    const int b = p.box(c.box);
    for (auto [inlet, number] : c.numbers) p.send(b, inlet, number);
    if (c.fed) p.connect(nine, 0, b, 0);
    p.record(b, 0);
  }
  const Result pd = run_in_pd(p, 512);
  ASSERT_EQ(pd.status, 0) << pd.console;
  EXPECT_EQ(pd.console.find("error"), std::string::npos) << pd.console;
  ASSERT_EQ(pd.tracks.size(), std::size(cases)) << pd.console;
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(pd.tracks[i][511], cases[i].plain) << cases[i].box << " case " << i;
}

// A constant changed while DSP runs reaches the object from the next vector on (the inlet's vector
// is written again only when its number changes).
TEST(PdInlets, AConstantChangedWhileDspRunsReachesTheObject) {
  Patch p;
  const int root = p.box("dp.sqrt~");
  p.send(root, 0, "4");
  p.record(root, 0);
  const int first = static_cast<int>(p.boxes.size());
  p.pd_extra_boxes = {"obj 200 10 r dp_test_start", "obj 200 40 delay 5", "msg 200 70 16"};
  p.pd_extra_lines = {std::to_string(first) + " 0 " + std::to_string(first + 1) + " 0",
                      std::to_string(first + 1) + " 0 " + std::to_string(first + 2) + " 0",
                      std::to_string(first + 2) + " 0 " + std::to_string(root) + " 0"};
  const Result pd = run_in_pd(p, 1024);
  ASSERT_EQ(pd.status, 0) << pd.console;
  ASSERT_EQ(pd.tracks.size(), 1u) << pd.console;
  EXPECT_EQ(pd.tracks[0][0], 2.0f);
  EXPECT_EQ(pd.tracks[0][1023], 4.0f);
}

TEST(PdInlets, ClocksRunOnPdsScheduler) {
  const std::string more =
      "#X obj 300 10 timer;\n"        // 6
      "#X obj 300 40 print TIMER;\n"  // 7
      "#X obj 300 70 t b b;\n"        // 8
      "#X msg 300 100 later 7.5;\n"   // 9
      "#X connect 8 1 6 0;\n#X connect 8 0 9 0;\n#X connect 9 0 0 0;\n"
      "#X connect 0 2 6 1;\n#X connect 6 0 7 0;\n#X connect 2 0 8 0;\n";
  const Result r = run_pd_text(message_patch("probe~", {{"; pd dsp 1", 0}}, 30, more));
  ASSERT_EQ(r.status, 0) << r.console;
  EXPECT_EQ(lines_with(r.console, "probe~: tick").size(), 1u) << r.console;
  EXPECT_EQ(lines_with(r.console, "TIMER: 7.5").size(), 1u) << r.console;
}

}  // namespace
}  // namespace dp::pdtest
