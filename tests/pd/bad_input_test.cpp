// Bad input: what the other host refuses with a console line, Pd refuses with the same line;
// and nothing typed into a box, sent, or loaded into a dp.buffer~ crashes Pd.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "pd_render.h"

namespace dp::pdtest {
namespace {

// One row runs the same box and messages through dphost and through Pd, so a wording that changes
// on one side only makes the row fail.
struct Refusal {
  std::string box;
  std::vector<Message> messages;  // sent once the box exists (dphost: before the first vector)
  // Searched for as a substring, so it may be just the start of a longer line. On Pd it must
  // follow "error: " directly, which is why the dp.line~ row gives the line as "line~: ..."
  // without the dp. prefix.
  std::string line;               // the console line both hosts print
  // Compared with Pd's own "couldn't create" only; the dphost run is judged by its console line
  // alone.
  bool created;                   // whether the box is made anyway
};

// The rows show where refusal stops. A box argument of the wrong type or a missing one costs the
// box, while surplus box arguments are reported and dropped. A message that is refused leaves the
// box standing, whatever is wrong with it.
const std::vector<Refusal> refusals = {
    {"dp.plus~ foo", {}, "dp.plus~: argument 1 (foo) must be a number", false},
    {"dp.index~", {}, "dp.index~: argument 1 is missing (a symbol)", false},
    {"dp.play~ 5", {}, "dp.play~: argument 1 (5) must be a symbol", false},
    {"dp.wrap~ 1 2 3", {}, "dp.wrap~: extra arguments ignored: 3", true},
    {"dp.phasor~", {{"foo 1", 0}}, "dp.phasor~: doesn't understand \"foo\"", true},
    {"dp.wrap~", {{"mode x", 0}}, "dp.wrap~ \"mode\": argument 1 (x) must be a number", true},
    {"dp.index~ b", {{"set", 0}}, "dp.index~ \"set\": argument 1 is missing (a symbol)", true},
    {"dp.count~", {{"foo", 1}}, "dp.count~: inlet 1 takes only numbers, not \"foo\"", true},
    {"dp.rampsmooth~",
     {{"ramp 1 2", 0}},
     "dp.rampsmooth~ \"ramp\": extra arguments ignored: 2",
     true},
    {"dp.line~", {{"list a b", 0}}, "line~: bad arguments", true},
};

TEST(PdBadInput, RefusedAsOnTheOtherHost) {
  for (const Refusal& c : refusals) {
    Patch p;
    p.box(c.box);
    for (const Message& m : c.messages) p.send(0, m.inlet, m.text);
    // The messages are already in the patch at this point, because dphost gets the whole script at
    // once; Pd gets the same box and messages as patch text from message_patch.
    const Result host = run_in_dphost(p, 64);
    EXPECT_NE(host.console.find(c.line), std::string::npos) << c.box << "\n" << host.console;
    const Result pd = run_pd_text(message_patch(c.box, c.messages));
    // A non-zero status ends the whole test here, since the console of a run that broke off says
    // nothing reliable about refusals. The checks on the text below only mark a failure and let
    // the later rows run.
    ASSERT_EQ(pd.status, 0) << pd.console;
    EXPECT_NE(pd.console.find("error: " + c.line), std::string::npos) << c.box << "\n"
                                                                      << pd.console;
    // Both sides are booleans, so this checks each direction. For "dp.plus~ foo" the text is
    // found, giving false == false; for "dp.wrap~ 1 2 3" it is absent, giving true == true. A box
    // refused when it should be made fails, and so does one made when it should be refused.
    EXPECT_EQ(pd.console.find("couldn't create") == std::string::npos, c.created) << c.box << "\n"
                                                                                  << pd.console;
  }
}

// An object that asks for more signal inlets than a host gives is not created, with the same
// line on both hosts (the fixture inlets~ N asks for N).
TEST(PdBadInput, TooManySignalInletsRefuseTheObject) {
  // One above the upper limit of 256 and one below the lower limit of 0; the accepted limit itself
  // is tried after the loop.
  for (int count : {257, -1}) {
    const std::string box = "inlets~ " + std::to_string(count);
    const std::string line = "inlets~: asks for " + std::to_string(count) +
                             " signal inlets; an object has 0 to 256, so it is not created";
    Patch p;
    p.box(box);
    // The other host's fixtures lie beside the dphost the tests compare with.
    const std::string dphost = DP_DPHOST_PROGRAM;
    // Cuts at the last slash, so /build/dphost gives /build/fixtures. The program path must
    // contain a slash: without one, rfind returns npos and substr keeps the whole name as the
    // folder.
    const std::string fixtures = dphost.substr(0, dphost.rfind('/')) + "/fixtures";
    const Result host = run_in_dphost(p, 64, 44100, {"--path", fixtures});
    EXPECT_NE(host.console.find(line), std::string::npos) << host.console;
    const Result pd = run_pd_text(message_patch(box, {}));
    EXPECT_NE(pd.console.find("error: " + line), std::string::npos) << pd.console;
    // The explanation alone would not prove the refusal, because a box that is made can print an
    // error too, as the surplus-argument rows above do.
    EXPECT_NE(pd.console.find("couldn't create"), std::string::npos) << pd.console;
  }
  // 256 is the largest count allowed, so this box must be made. It keeps the limit from slipping
  // to 255 unnoticed.
  const Result pd = run_pd_text(message_patch("inlets~ 256", {}));
  EXPECT_EQ(pd.console.find("couldn't create"), std::string::npos) << pd.console;
}

// Unlike Refusal, these rows run in Pd alone, and one row can expect several lines from a series
// of messages.
struct BufferCase {
  std::string box;
  std::vector<Message> messages;
  // Each may be only the beginning of a console line. Those ending in "cannot be read: " or
  // "cannot be written: " leave the reason that follows open.
  std::vector<std::string> lines;  // console lines expected, in order
};

// dp.buffer~ refuses what the other host's buffer~ refuses, with its own name in the lines.
TEST(PdBadInput, BufferRefusals) {
  const std::string not_sound = scratch_folder() + "/not-a-sound.wav";
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before Pd is started to read it. It has the first four letters of a WAV file but no valid
  // header after them.
  std::ofstream(not_sound) << "RIFF, but not really";
  // The size limit is on frames times channels. In the "100 1e9" row, 100 ms at 44100 Hz is 4410
  // frames, and a billion channels of that is far beyond 2147483647, though 4410 frames alone
  // would fit. "toarray nosuch 3" expects the complaint about the channel although the array is
  // missing too, so the channel has to be checked before the array is looked up.
  const std::vector<BufferCase> cases = {
      {"dp.buffer~", {}, {"dp.buffer~: the first argument must be the buffer's name"}},
      {"dp.buffer~ 5", {}, {"dp.buffer~: the first argument must be the buffer's name"}},
      {"dp.buffer~ b 1e30 3",
       {},
       {"dp.buffer~ b: more than 2147483647 samples; the buffer starts empty"}},
      {"dp.buffer~ b 100 1e9",
       {},
       {"dp.buffer~ b: 4410 frames of 1000000000 channels is more than 2147483647 samples; the "
        "buffer starts empty"}},
      {"dp.buffer~ b 10 2 7", {}, {"dp.buffer~ b: extra arguments ignored"}},
      {"dp.buffer~ b nosuch.wav",
       {},
       {"dp.buffer~ b: nosuch.wav: cannot be read: no such file beside the patch or on Pd's path"}},
      {"dp.buffer~ b",
       {{"read " + not_sound, 0}},
       {"dp.buffer~ b: " + not_sound + ": cannot be read: "}},
      {"dp.buffer~ b",
       {{"sizeinsamps 1e12", 0}, {"size 1e15", 0}, {"sr 0", 0}, {"sr -5", 0}},
       {"dp.buffer~ b: \"sizeinsamps\" refused: more than 2147483647 samples",
        "dp.buffer~ b: \"size\" refused: more than 2147483647 samples",
        "dp.buffer~ b: sample rate 0 refused: it must be positive",
        "dp.buffer~ b: sample rate -5 refused: it must be positive"}},
      {"dp.buffer~ b 10 2",
       {{"toarray nosuch", 0},
        {"toarray nosuch 3", 0},
        {"fromarray nosuch -1", 0},
        {"read", 0},
        {"write", 0},
        {"read 5", 0}},
       {"dp.buffer~ b: \"toarray\": there is no array nosuch",
        "dp.buffer~ b: \"toarray\": channel 3 is not one of 1 to 2",
        "dp.buffer~ b: \"fromarray\": channel -1 is not one of 1 to 2",
        "dp.buffer~ \"read\": argument 1 is missing (a symbol)",
        "dp.buffer~ \"write\": argument 1 is missing (a symbol)",
        "dp.buffer~ \"read\": argument 1 (5) must be a symbol"}},
      {"dp.buffer~ b",
       {{"write /nonexistent-folder/x.wav", 0}},
       {"dp.buffer~ b: /nonexistent-folder/x.wav: cannot be written: "}},
  };
  for (const BufferCase& c : cases) {
    const Result pd = run_pd_text(message_patch(c.box, c.messages));
    ASSERT_EQ(pd.status, 0) << pd.console;
    // Where the next search starts, which is what enforces the order: a line printed earlier than
    // the one before it in the row is not found.
    size_t at = 0;
    for (const std::string& line : c.lines) {
      const size_t found = pd.console.find("error: " + line, at);
      EXPECT_NE(found, std::string::npos) << c.box << ": " << line << "\n" << pd.console;
      // Moves to the start of the match, not past it, so neighbouring lines of a row must differ
      // for each to be checked by itself. A line that is missing leaves the position alone, and
      // the lines after it are still looked for.
      if (found != std::string::npos) at = found;
    }
  }
}

// Whatever a dp.buffer~ is given while the readers run on it, Pd keeps running: sizes from
// nothing to large, channel counts the readers do not expect, files that are not sound,
// arrays copied both ways at odd channels, the buffer freed and made again under its readers.
TEST(PdBadInput, BuffersUnderReadersNeverCrashPd) {
  const std::string not_sound = scratch_folder() + "/garbage.wav";
  // A thousand equal bytes without even the RIFF letters, so the reader meets a file that fails
  // from its first byte.
  std::ofstream(not_sound) << std::string(1000, '\x7f');
  // Connections name boxes by position, the numbers at the right; a box inserted in the middle
  // shifts all later ones. loadbang (9) fires the trigger (31), whose right outlet goes first, so
  // DSP is on before the metro starts. Each millisecond, random picks 0 to 15: an 8 leaves
  // select's outlet 8 and sends "fromarray hostarr 1" to the buffer. 15 matches none of select's
  // arguments and leaves by its last outlet, to "set hostile", which rebinds dp.wave~ after "set
  // nosuch". The delay stops DSP and quits after 500 ms.
  const std::string text =
      "#N canvas 0 0 800 600 10;\n"
      "#X obj 10 10 dp.buffer~ hostile 10 2;\n"                      // 0
      "#X obj 10 40 dp.count~ -100 100000;\n"                        // 1
      "#X obj 10 70 dp.index~ hostile 4;\n"                          // 2
      "#X obj 10 100 dp.play~ hostile 4;\n"                          // 3
      "#X obj 10 130 dp.wave~ hostile -5 1e9 4;\n"                   // 4
      "#X obj 10 160 dp.poke~ hostile 3;\n"                          // 5
      "#X obj 10 190 dp.phasor~ 3000;\n"                             // 6
      "#X obj 10 220 dp.times~ 1e6;\n"                               // 7
      "#X obj 300 10 table hostarr 50;\n"                            // 8
      "#X obj 300 40 loadbang;\n"                                    // 9
      "#X msg 300 70 \\; pd dsp 1;\n"                                // 10
      "#X obj 300 100 metro 1;\n"                                    // 11
      "#X obj 300 130 random 16;\n"                                  // 12
      "#X obj 300 160 select 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14;\n"  // 13
      "#X msg 500 10 sizeinsamps 0;\n"                               // 14
      "#X msg 500 30 sizeinsamps 1;\n"                               // 15
      "#X msg 500 50 sizeinsamps 5000;\n"                            // 16
      "#X msg 500 70 clear;\n"                                       // 17
      "#X msg 500 90 read " +
      not_sound +
      ";\n"                                           // 18
      "#X msg 500 110 sr 1;\n"                        // 19
      "#X msg 500 130 sr 1e38;\n"                     // 20
      "#X msg 500 150 toarray hostarr 2;\n"           // 21
      "#X msg 500 170 fromarray hostarr 1;\n"         // 22
      "#X msg 500 190 fromarray hostarr 2;\n"         // 23
      "#X msg 500 210 size 0.01;\n"                   // 24
      "#X msg 500 230 \\; hostile sizeinsamps 7;\n"   // 25: sent to the name
      "#X msg 500 250 set hostile \\, 1e9 \\, -7;\n"  // 26: readers' own messages
      "#X msg 500 270 set nosuch;\n"                  // 27
      "#X msg 500 290 info;\n"                        // 28
      "#X obj 300 190 delay 500;\n"                   // 29
      "#X msg 300 220 \\; pd dsp 0 \\; pd quit;\n"    // 30
      "#X obj 300 250 t b b;\n"                       // 31
      "#X msg 500 310 set hostile;\n"                 // 32
      "#X connect 9 0 31 0;\n#X connect 31 1 10 0;\n#X connect 31 0 11 0;\n"
      "#X connect 9 0 29 0;\n#X connect 29 0 30 0;\n#X connect 11 0 12 0;\n"
      "#X connect 12 0 13 0;\n"
      "#X connect 13 0 14 0;\n#X connect 13 1 15 0;\n#X connect 13 2 16 0;\n"
      "#X connect 13 3 17 0;\n#X connect 13 4 18 0;\n#X connect 13 5 19 0;\n"
      "#X connect 13 6 20 0;\n#X connect 13 7 21 0;\n#X connect 13 8 22 0;\n"
      "#X connect 13 9 23 0;\n#X connect 13 10 24 0;\n#X connect 13 11 25 0;\n"
      "#X connect 13 12 26 0;\n#X connect 13 13 27 0;\n#X connect 13 14 28 0;\n"
      "#X connect 13 15 32 0;\n"
      "#X connect 14 0 0 0;\n#X connect 15 0 0 0;\n#X connect 16 0 0 0;\n#X connect 17 0 0 0;\n"
      "#X connect 18 0 0 0;\n#X connect 19 0 0 0;\n#X connect 20 0 0 0;\n#X connect 21 0 0 0;\n"
      "#X connect 22 0 0 0;\n#X connect 23 0 0 0;\n#X connect 24 0 0 0;\n#X connect 28 0 0 0;\n"
      "#X connect 26 0 2 0;\n#X connect 26 0 3 0;\n#X connect 27 0 4 0;\n#X connect 32 0 4 0;\n"
      "#X connect 1 0 2 0;\n#X connect 1 0 5 0;\n#X connect 6 0 4 0;\n#X connect 6 0 7 0;\n"
      "#X connect 7 0 3 0;\n#X connect 7 1 3 1;\n#X connect 6 0 5 2;\n";
  const Result r = run_pd_text(text, 120);
  // The patch quits Pd by itself, so status 0 means that it survived to the end. Error lines are
  // not checked, because refusals are expected here. Only the first 4000 characters are shown, as
  // a message every millisecond can fill the console.
  EXPECT_EQ(r.status, 0) << r.console.substr(0, 4000);
  // Without this the test could pass on a patch whose readers were never made.
  EXPECT_EQ(r.console.find("couldn't create"), std::string::npos) << r.console.substr(0, 4000);
}

// Every object given box arguments and messages at the edges of what numbers and lists can
// be, at every inlet, while DSP runs: Pd keeps running, and every box is made.
TEST(PdBadInput, HostileArgumentsAndMessagesNeverCrashPd) {
  // The box at index i here becomes number i + 1 in the patch, after the dp.buffer~ h that several
  // of them read or write. 1e38 still fits a single-precision float, but its square overflows to
  // infinity, so finite arguments can lead to non-finite values inside the objects; 1e-45 is at
  // the smallest float above zero.
  const std::vector<std::string> boxes = {"dp.plus~ 1e38",
                                          "dp.minus~ -1e38",
                                          "dp.times~ 1e-45",
                                          "dp.div~ 0",
                                          "dp.pow~ -1e38",
                                          "dp.sqrt~ 5",
                                          "dp.wrap~ 0 99999",
                                          "dp.quantize~ -0",
                                          "dp.rampsmooth~ 2147483647",
                                          "dp.phasor~ 1e38",
                                          "dp.count~ 1e38 -1e38 -5",
                                          "dp.line~ 1e38",
                                          "dp.biquad~ 1e38 a 3 -1e38 b c d",
                                          "dp.filtercoeff~ nosuch 1e9",
                                          "dp.index~ h 1e9",
                                          "dp.play~ h -5",
                                          "dp.wave~ h 1e38 -1e38 99",
                                          "dp.poke~ h -2147483648"};
  // Every message goes to every box, whether or not that box knows the selector, so this covers
  // refusals as well as accepted extremes.
  const std::vector<std::string> hostile = {"1e38",
                                            "-1e38",
                                            "0",
                                            "-2147483648",
                                            "bang",
                                            "list 1e38 -1e38 1e38 -1e38 1e38 -1e38 1e38",
                                            "list a b c",
                                            "set",
                                            "set h",
                                            "mode 1e38",
                                            "ramp -1e38",
                                            "autoreset 1e38",
                                            "stop",
                                            "resamp -1",
                                            "lowpass 1e38 1e38 1e38",
                                            "peaknotch -1 0 -1e38",
                                            "clear",
                                            "foo 1 2 3"};
  std::string text = "#N canvas 0 0 800 600 10;\n#X obj 10 10 dp.buffer~ h 20 3;\n";
  // Collected apart and appended last, so that every box a connection names has been made by the
  // time Pd reads it.
  std::string connects;
  for (const std::string& b : boxes) text += "#X obj 10 10 " + b + ";\n";
  // The number of the next box to be written. The buffer is 0 and the 18 boxes are 1 to 18, so
  // this starts at 19; it has to grow by one with each box added to the text, or the connections
  // reach the wrong ones.
  int index = 1 + static_cast<int>(boxes.size());
  // The receive is box 19, and the messages follow from 20. One bang to dp_hostile sets off all of
  // them.
  const int start = index++;
  text += "#X obj 300 10 r dp_hostile;\n";
  for (const std::string& m : hostile) {
    text += "#X msg 300 40 " + m + ";\n";
    connects += "#X connect " + std::to_string(start) + " 0 " + std::to_string(index) + " 0;\n";
    // Starts at 1, which leaves out the buffer: the messages are for the signal objects.
    for (int b = 1; b <= static_cast<int>(boxes.size()); ++b)
      for (int inlet = 0; inlet < 12; ++inlet)  // inlets a box lacks refuse the connection
        connects += "#X connect " + std::to_string(index) + " 0 " + std::to_string(b) + " " +
                    std::to_string(inlet) + ";\n";
    ++index;
  }
  // Two rounds. The first comes in the same instant as DSP is switched on, before a vector has run
  // with it; the second comes 100 ms later and meets objects that have been computing on what the
  // first one left. Then Pd quits.
  text +=
      "#X obj 500 10 loadbang;\n#X msg 500 40 \\; pd dsp 1 \\; dp_hostile bang;\n"
      "#X obj 500 70 delay 100;\n#X msg 500 100 \\; dp_hostile bang \\; pd quit;\n";
  // With 18 messages index is now 38, the loadbang. It starts message 39 and the delay 40, which
  // then fires the quitting message 41.
  connects += "#X connect " + std::to_string(index) + " 0 " + std::to_string(index + 1) + " 0;\n";
  connects += "#X connect " + std::to_string(index) + " 0 " + std::to_string(index + 2) + " 0;\n";
  connects +=
      "#X connect " + std::to_string(index + 2) + " 0 " + std::to_string(index + 3) + " 0;\n";
  const Result r = run_pd_text(text + connects, 120);
  EXPECT_EQ(r.status, 0) << r.console.substr(0, 4000);
  // Extreme arguments must be reported or limited, not cost the box. Other errors are left
  // unchecked, since unknown selectors and connections to inlets a box lacks are bound to be
  // refused.
  EXPECT_EQ(r.console.find("couldn't create"), std::string::npos) << r.console.substr(0, 4000);
}

// Boxes made, wired and deleted while DSP runs, as a user editing a patch (or a patch editing
// itself) does: a dp.line~ is deleted with its clock set, a dp.buffer~ under its readers, and
// the chain is rebuilt each time.
TEST(PdBadInput, EditingWhileDspRunsNeverCrashesPd) {
  // Boxes 6 and up, after message_patch's own (one message): a subpatch that a metro fills,
  // rewires and clears in turn, every 2 ms, while vectors run in between.
  const std::string more =
      "#N canvas 0 0 400 300 sub 0;\n#X restore 300 300 pd sub;\n"      // 6
      "#X obj 300 10 metro 2;\n#X obj 300 40 f;\n#X obj 340 40 + 1;\n"  // 7 8 9
      "#X obj 300 70 mod 3;\n#X obj 300 100 sel 0 1 2;\n"               // 10 11
      "#X msg 300 130 \\; pd-sub obj 10 10 dp.line~ 0 \\; pd-sub obj 10 40 dp.phasor~ 100 "
      "\\; pd-sub obj 10 70 dp.buffer~ edited 5 2 \\; pd-sub obj 10 100 dp.index~ edited "
      "\\; pd-sub obj 10 130 dp.biquad~ \\; pd-sub connect 0 0 1 0 \\; pd-sub connect 1 0 3 0 "
      "\\; pd-sub connect 3 0 4 0 \\; pd-sub connect 1 0 4 2 \\; pd-sub msg 10 160 1 5 "
      "\\; pd-sub connect 5 0 0 0 \\; pd-sub obj 10 190 loadbang \\; pd-sub connect 6 0 5 0 "
      "\\; pd-sub obj 10 220 print EDITED \\; pd-sub connect 6 0 7 0 \\; pd-sub loadbang;\n"  // 12
      "#X msg 300 160 \\; pd-sub disconnect 1 0 4 2 \\; pd-sub connect 0 1 4 3;\n"            // 13
      "#X msg 300 190 \\; pd-sub clear;\n"                                                    // 14
      "#X connect 2 0 7 0;\n#X connect 7 0 8 0;\n#X connect 8 0 9 0;\n#X connect 9 0 8 1;\n"
      "#X connect 8 0 10 0;\n#X connect 10 0 11 0;\n#X connect 11 0 12 0;\n"
      "#X connect 11 1 13 0;\n#X connect 11 2 14 0;\n";
  // The f box only gives message_patch something to hold; the work is in the added boxes. The
  // counter runs 0, 1, 2 at 2 ms steps, so a fill at 0 ms is rewired at 2 ms and cleared at 4 ms.
  // The fill's "1 5" starts a 5 ms ramp, which is why dp.line~ still has its clock set when it is
  // deleted. Clearing also restarts the subpatch's numbering at 0, so the same connect messages
  // fit each new fill.
  const Result r = run_pd_text(message_patch("f", {{"; pd dsp 1", 0}}, 300, more));
  EXPECT_EQ(r.status, 0) << r.console.substr(0, 4000);
  EXPECT_EQ(r.console.find("couldn't create"), std::string::npos) << r.console.substr(0, 4000);
  // Stricter than the tests above: every message here is valid, so any error means that a box or
  // connection did not come out as written.
  EXPECT_EQ(r.console.find("error"), std::string::npos) << r.console.substr(0, 4000);
  // Shows that the editing really happened. Each fill prints once and comes every 6 ms, so 31
  // prints take at least 180 ms of cycles; a subpatch that stayed empty would pass the other
  // checks.
  EXPECT_GT(lines_with(r.console, "EDITED: bang").size(), 30u) << r.console.substr(0, 4000);
}

}  // namespace
}  // namespace dp::pdtest
