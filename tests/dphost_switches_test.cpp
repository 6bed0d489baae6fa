// dphost render switching the signal chain off and on (--dsp) and disabling a box (--disable,
// --enable) at given times, as a user does while a patch plays.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"
#include "run_program.h"

namespace {

namespace fs = std::filesystem;
using dp::test::ProgramOutcome;

const std::string program = DP_BIN_DIR "/dphost";

// A counter of frames into channel 1.
const char* const counter_patch = R"({"patcher": {"boxes": [
  {"box": {"id": "count", "maxclass": "newobj", "text": "dp.count~ 0 0 1"}},
  {"box": {"id": "out", "maxclass": "newobj", "text": "dac~ 1"}},
  {"box": {"id": "value", "maxclass": "newobj", "text": "sig~ 1"}}],
  "lines": [{"patchline": {"source": ["count", 0], "destination": ["out", 0]}}]}})";

// Clocks on the message side (del, metro) and in a perform routine (dp.line~'s bang at its
// destination), each changing a signal through a send by name.
const char* const clocks_patch = R"({"patcher": {"boxes": [
  {"box": {"id": "lb", "maxclass": "newobj", "text": "loadbang"}},
  {"box": {"id": "later", "maxclass": "newobj", "text": "del 10"}},
  {"box": {"id": "to440", "maxclass": "message", "text": "; freq 440"}},
  {"box": {"id": "freq", "maxclass": "newobj", "text": "r freq"}},
  {"box": {"id": "value", "maxclass": "newobj", "text": "sig~ 1"}},
  {"box": {"id": "beat", "maxclass": "newobj", "text": "metro 7 @active 1"}},
  {"box": {"id": "jump", "maxclass": "message", "text": "0, 1 3"}},
  {"box": {"id": "ramp", "maxclass": "newobj", "text": "dp.line~"}},
  {"box": {"id": "to330", "maxclass": "message", "text": "; freq 330"}}],
  "lines": [{"patchline": {"source": ["lb", 0], "destination": ["later", 0]}},
            {"patchline": {"source": ["later", 0], "destination": ["to440", 0]}},
            {"patchline": {"source": ["freq", 0], "destination": ["value", 0]}},
            {"patchline": {"source": ["beat", 0], "destination": ["jump", 0]}},
            {"patchline": {"source": ["jump", 0], "destination": ["ramp", 0]}},
            {"patchline": {"source": ["ramp", 2], "destination": ["to330", 0]}}]}})";

class DphostSwitches : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/dphost_switches_XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    folder_ = name;
    std::ofstream(folder_ / "counter.maxpat") << counter_patch;
    std::ofstream(folder_ / "clocks.maxpat") << clocks_patch;
  }
  void TearDown() override { fs::remove_all(folder_); }

  ProgramOutcome render(const std::vector<std::string>& options,
                        const char* patch = "counter.maxpat") const {
    std::vector<std::string> arguments{"render", (folder_ / patch).string()};
    arguments.insert(arguments.end(), options.begin(), options.end());
    return dp::test::run_program(program, arguments, folder_);
  }
  // The first column after the frame number, one value a line.
  static std::vector<float> first_column(const std::string& csv) {
    std::vector<float> values;
    std::istringstream in(csv);
    std::string line;
    std::getline(in, line);  // the header
    while (std::getline(in, line)) {
      const size_t comma = line.find(',');
      values.push_back(std::strtof(line.c_str() + comma + 1, nullptr));
    }
    return values;
  }
  fs::path folder_;
};

TEST_F(DphostSwitches, TheChainOffIsSilenceAndOnAgainRebuildsIt) {
  if (!fs::exists(DP_BIN_DIR "/dp.count~.mxl")) GTEST_SKIP() << "dp.count~ is not built";
  const ProgramOutcome r =
      render({"--duration", "512", "--dsp", "128", "0", "--dsp", "256", "1", "--disable", "320",
              "count", "--enable", "384", "count", "--record", "count:0", "--csv", "-"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<float> count = first_column(r.out);
  ASSERT_EQ(count.size(), 512u);
  for (int i = 0; i < 128; ++i) EXPECT_EQ(count[i], i) << "frame " << i;
  for (int i = 128; i < 256; ++i) EXPECT_EQ(count[i], 0.0f) << "frame " << i << ": chain off";
  // On again: the chain is rebuilt and runs from the next vector.
  for (int i = 257; i < 320; ++i) EXPECT_EQ(count[i], count[i - 1] + 1) << "frame " << i;
  // Disabled: the box's perform routine writes nothing, so its outlet holds the last vector,
  // and the count does not move on until it is enabled.
  for (int i = 320; i < 384; ++i) EXPECT_EQ(count[i], count[i - 64]) << "frame " << i;
  for (int i = 384; i < 512; ++i) EXPECT_EQ(count[i], count[319] + (i - 383)) << "frame " << i;
}

TEST_F(DphostSwitches, SwitchesThatCannotBeDoneAreUsageErrors) {
  struct Case {
    std::vector<std::string> options;
    std::string says;
  } cases[] = {
      {{"--dsp", "128", "2"}, "switched 0 (off) or 1 (on)"},
      {{"--dsp", "128"}, "--dsp needs a time and 0 or 1"},
      {{"--disable", "-1", "count"}, "a time is a number of samples"},
      {{"--disable", "0", "count:1"}, "name a box, not an inlet"},
      {{"--disable", "0", "nosuch"}, "the patch has no box nosuch"},
      {{"--enable", "0", "out2"}, "the patch has no box out2"},
  };
  for (const Case& c : cases) {
    const ProgramOutcome r = render(c.options);
    EXPECT_EQ(r.status, 2) << c.options[0] << ": " << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
  const ProgramOutcome late = render({"--duration", "64", "--dsp", "1000", "0"});
  EXPECT_EQ(late.status, 0) << late.err;
  EXPECT_NE(late.err.find("--dsp 1000 0 is due after the end of the render"), std::string::npos)
      << late.err;
}

// With messages and clocks on a thread of their own, the render is the same where no message
// arrives while it runs, and a send lands at its vector or later, never earlier.
TEST_F(DphostSwitches, ThreadedMessagesRenderTheSameAndSendNeverEarly) {
  if (!fs::exists(DP_BIN_DIR "/dp.count~.mxl")) GTEST_SKIP() << "dp.count~ is not built";
  const std::vector<std::string> options = {"--duration", "2048",  "--record",
                                            "count:0",    "--csv", "-"};
  const ProgramOutcome plain = render(options);
  std::vector<std::string> threaded_options = options;
  threaded_options.push_back("--threaded-messages");
  const ProgramOutcome threaded = render(threaded_options);
  ASSERT_EQ(plain.status, 0) << plain.err;
  ASSERT_EQ(threaded.status, 0) << threaded.err;
  EXPECT_TRUE(plain.out == threaded.out);

  // sig~ 1 takes 0.5 at frame 1024 or a little later; before, it is 1 on every frame.
  threaded_options = {"--duration",          "2048",   "--record", "value", "--csv", "-",
                      "--threaded-messages", "--send", "1024",     "value", "0.5"};
  const ProgramOutcome sent = render(threaded_options);
  ASSERT_EQ(sent.status, 0) << sent.err;
  const std::vector<float> value = first_column(sent.out);
  ASSERT_EQ(value.size(), 2048u);
  for (int i = 0; i < 1024; ++i) ASSERT_EQ(value[i], 1.0f) << "frame " << i << ": sent early";
}

// Clocks and sends land at the vector they are due with the option as without it, to the bit,
// on every vector size; a send due near the end of a render is delivered, not lost.
TEST_F(DphostSwitches, ThreadedMessagesLandClocksAndSendsAtTheirVector) {
  if (!fs::exists(DP_BIN_DIR "/dp.line~.mxl")) GTEST_SKIP() << "dp.line~ is not built";
  for (const char* vs : {"64", "1", "37"}) {
    const std::vector<std::string> options = {
        "--vs",     vs,      "--duration", "21000", "--record", "value",      "--record",
        "ramp:0",   "--csv", "-",          "--send", "700",     "ramp",       "list 0.5 1",
        "--send",   "20000", "value",      "0.25"};
    const ProgramOutcome plain = render(options, "clocks.maxpat");
    std::vector<std::string> threaded_options = options;
    threaded_options.push_back("--threaded-messages");
    const ProgramOutcome threaded = render(threaded_options, "clocks.maxpat");
    ASSERT_EQ(plain.status, 0) << plain.err;
    ASSERT_EQ(threaded.status, 0) << threaded.err;
    EXPECT_TRUE(plain.out == threaded.out) << "--vs " << vs;
    const std::vector<float> value = first_column(plain.out);
    ASSERT_EQ(value.size(), 21000u);
    EXPECT_NE(std::count(value.begin(), value.end(), 0.25f), 0);
    EXPECT_NE(std::count(value.begin(), value.end(), 440.0f), 0);
    EXPECT_NE(std::count(value.begin(), value.end(), 330.0f), 0);
  }
}

}  // namespace
