// dphost on patches as the real host saves them: box text with quotes and escapes, the order
// messages take, boxes the host opens that dphost refuses or leaves out, Max 5 numbers,
// abstractions and file bpatchers, the interface boxes' saved values, and files found beside
// the patch whatever folder dphost runs in.
#include <sndfile.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "harness.h"
#include "run_program.h"

namespace {

namespace fs = std::filesystem;

const std::string program = DP_BIN_DIR "/dphost";
const fs::path saved_patches = DP_SOURCE_DIR "/tests/patches/saved";

struct Outcome {
  int status = -1;
  std::vector<std::string> err;
};

class SavedPatches : public ::testing::Test {
 protected:
  fs::path file(const std::string& name) const { return scratch_.path() / name; }

  std::string patch_file(const std::string& name, const std::string& json) const {
    std::ofstream(file(name)) << json;
    return file(name).string();
  }

  Outcome run(const std::vector<std::string>& arguments, const fs::path& folder = {}) const {
    const dp::test::ProgramOutcome ran =
        dp::test::run_program(program, arguments, scratch_.path(), folder);
    return {ran.status, dp::test::lines_in(ran.err)};
  }

  dp::test::ScratchFolder scratch_;
};

std::string patch_json(const std::string& boxes, const std::string& lines = "") {
  return R"({"patcher": {"boxes": [)" + boxes + R"(], "lines": [)" + lines + "]}}";
}

// A box at (x, y); `rest` adds keys of its own.
std::string box(const std::string& id, const std::string& text, int x = 0, int y = 0,
                const std::string& maxclass = "newobj", const std::string& rest = "") {
  return R"({"box": {"id": ")" + id + R"(", "maxclass": ")" + maxclass + R"(", "text": )" + text +
         R"(, "patching_rect": [)" + std::to_string(x) + ", " + std::to_string(y) + ", 50, 22]" +
         rest + "}}";
}

std::string line(const std::string& from, const std::string& to, int order = -1) {
  return R"({"patchline": {"source": [")" + from + R"(", 0], "destination": [")" + to + R"(", 0])" +
         (order >= 0 ? ", \"order\": " + std::to_string(order) : "") + "}}";
}

TEST_F(SavedPatches, QuotesAndEscapesInBoxTextReachPrintAsTheHostReadsThem) {
  const std::string path = patch_file(
      "quotes.maxpat",
      patch_json(box("go", R"("loadbang")") + "," +
                     box("m1", R"("hello\\, there\\, world!")", 0, 0, "message") + "," +
                     box("m2", R"("\"hello, there; world!\"")", 0, 0, "message") + "," +
                     box("m3", R"("\\$1 costs \\;")", 0, 0, "message") + "," +
                     box("p", R"("print \"two words\"")"),
                 line("go", "m1") + "," + line("go", "m2") + "," + line("go", "m3") + "," +
                     line("m1", "p") + "," + line("m2", "p") + "," + line("m3", "p")));
  const Outcome r = run({"render", path, "--duration", "1"});
  ASSERT_EQ(r.status, 0);
  // All boxes lie at x 0: the later lines' boxes come first only by file order here.
  EXPECT_EQ(r.err,
            (std::vector<std::string>{"two words: hello, there, world!",
                                      "two words: hello, there; world!", "two words: $1 costs ;"}));
}

TEST_F(SavedPatches, MessagesTakeTheSavedOrderElseRightToLeftAndTheLowerBoxFirst) {
  // A button fanned out to four prints in one column, saved in another order than they lie.
  const std::string boxes =
      box("go", R"("loadbang")", 0, 0) + "," + box("b", R"("button")", 0, 20) + "," +
      box("p1", R"("print 1")", 100, 300) + "," + box("p2", R"("print 2")", 100, 200) + "," +
      box("p4", R"("print 4")", 100, 50) + "," + box("p3", R"("print 3")", 100, 100) + "," +
      box("right", R"("print right")", 400, 0);
  const std::string unordered = line("go", "b") + "," + line("b", "p1") + "," + line("b", "p2") +
                                "," + line("b", "p4") + "," + line("b", "p3") + "," +
                                line("b", "right");
  Outcome r =
      run({"render", patch_file("column.maxpat", patch_json(boxes, unordered)), "--duration", "1"});
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.err,
            (std::vector<std::string>{"right: bang", "1: bang", "2: bang", "3: bang", "4: bang"}));
  // With an order saved on every line from the outlet, that order holds (lowest first).
  const std::string ordered = line("go", "b") + "," + line("b", "p1", 3) + "," +
                              line("b", "p2", 1) + "," + line("b", "p4", 4) + "," +
                              line("b", "p3", 2) + "," + line("b", "right", 0);
  r = run({"render", patch_file("ordered.maxpat", patch_json(boxes, ordered)), "--duration", "1"});
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.err,
            (std::vector<std::string>{"right: bang", "2: bang", "3: bang", "1: bang", "4: bang"}));
}

TEST_F(SavedPatches, BoxesTheHostOpensAreLeftOutOrListedWithTheRefusedOnes) {
  // An empty object box (no "text" at all) is made into nothing, as the host makes it.
  const std::string empty = R"({"box": {"id": "empty", "maxclass": "newobj"}})";
  Outcome r = run({"render",
                   patch_file("empty.maxpat", patch_json(empty + "," + box("l", R"("loadbang")"))),
                   "--duration", "1"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.err.empty());
  // Number object boxes and a text saved as a list are listed with every other refused box;
  // the empty box is not.
  const std::string path = patch_file(
      "refused.maxpat",
      patch_json(empty + "," + box("int", R"("0")") + "," + box("float", R"("1.")") + "," +
                 box("list", R"(["jit.thing", 1, "@a", 2])") + "," + box("other", R"("nosuch~")")));
  r = run({"render", path, "--duration", "1"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, (std::vector<std::string>{
                       "dphost: " + path +
                       ": 4 boxes of classes dphost does not have (not "
                       "supported): box int \"0\" (a number: the host's int or float object); "
                       "box float \"1.\" (a number: the host's int or float object); box list "
                       "\"jit.thing 1 @a 2\" (its \"text\" is saved as a list); box other "
                       "\"nosuch~\" (no plug-in nosuch~.mxl on the search path)"}));
}

TEST_F(SavedPatches, NumbersWrittenWithNothingAfterThePointAreRead) {
  const std::string path =
      patch_file("max5.maxpat", R"({"patcher": {"fileversion": 1, "rect": [81., 44., 640., 480.],
        "boxes": [{"box": {"id": "a", "maxclass": "newobj", "text": "loadmess 2.",
                           "patching_rect": [81., 20., 50., 22.]}},
                  {"box": {"id": "b", "maxclass": "newobj", "text": "print 3. \"4.\"",
                           "patching_rect": [81., 60., 50., 22.]}}],
        "lines": [{"patchline": {"source": ["a", 0], "destination": ["b", 0]}}]}})");
  const Outcome r = run({"render", path, "--duration", "1"});
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.err, (std::vector<std::string>{"3: 2"}));  // strings are left as they are
}

TEST_F(SavedPatches, InterfaceBoxesSendTheirSavedValuesOnLoad) {
  const std::string initial = R"(, "parameter_enable": 1, "parameter_initial_enable": 1, )";
  const std::string path = patch_file(
      "ui.maxpat",
      patch_json(
          box("menu", R"("")", 0, 0, "umenu",
              initial + R"("parameter_initial": [2], "items": ["a", ",", "b", "c", ",", "d"])") +
              "," +
              box("slide", R"("")", 100, 0, "slider",
                  initial + R"("parameter_initial": [90], "size": 50, "min": 10)") +
              "," +
              box("attr", R"("")", 200, 0, "attrui",
                  initial + R"("parameter_initial": [7], "attr": "interval")") +
              "," + box("p", R"("print")"),
          line("menu", "p") + "," + line("slide", "p") + "," + line("attr", "p")));
  const Outcome r = run({"render", path, "--duration", "1"});
  ASSERT_EQ(r.status, 0) << (r.err.empty() ? "" : r.err[0]);
  EXPECT_EQ(r.err, (std::vector<std::string>{"print: 2", "print: 59", "print: interval 7"}));
}

TEST_F(SavedPatches, AbstractionsAreReadFromTheirFilesWithinTheNestingLimit) {
  // An abstraction that holds itself is nested until the limit, named by its file.
  patch_file("again.maxpat", patch_json(box("a", R"("again")")));
  const std::string loop = patch_file("loop.maxpat", patch_json(box("top", R"("again")")));
  Outcome r = run({"render", loop, "--duration", "1"});
  EXPECT_EQ(r.status, 1);
  ASSERT_EQ(r.err.size(), 1u);
  EXPECT_NE(r.err[0].find(file("again.maxpat").string() + " (in " + loop + "): box "),
            std::string::npos)
      << r.err[0];
  EXPECT_NE(r.err[0].find("subpatchers nested more than 32 deep"), std::string::npos) << r.err[0];
  // One that is no patch names its file; a box of it that dphost lacks is listed by its path.
  std::ofstream(file("broken.maxpat")) << "{";
  patch_file("lacking.maxpat", patch_json(box("x", R"("nosuch~ #2")")));
  const std::string bad = patch_file("bad.maxpat", patch_json(box("b", R"("broken")")));
  r = run({"render", bad, "--duration", "1"});
  ASSERT_EQ(r.err.size(), 1u);
  EXPECT_NE(r.err[0].find("box b: " + file("broken.maxpat").string() + ": not a JSON patch"),
            std::string::npos)
      << r.err[0];
  const std::string lacks = patch_file("lacks.maxpat", patch_json(box("l", R"("lacking 1")")));
  r = run({"render", lacks, "--duration", "1"});
  ASSERT_EQ(r.err.size(), 1u);
  EXPECT_NE(
      r.err[0].find("box l/x \"nosuch~ 0\" in " + file("lacking.maxpat").string() + " (no plug-in"),
      std::string::npos)
      << r.err[0];
  // A line inside one names the file too.
  patch_file("wired.maxpat", patch_json(box("in", R"("inlet")"), line("in", "gone")));
  const std::string wires = patch_file("wires.maxpat", patch_json(box("w", R"("wired")")));
  r = run({"render", wires, "--duration", "1"});
  ASSERT_EQ(r.err.size(), 1u);
  EXPECT_NE(r.err[0].find("patchline 1 of subpatcher w/ in " + file("wired.maxpat").string() +
                          " (in outlet 0 to gone inlet 0): there is no box gone"),
            std::string::npos)
      << r.err[0];
}

TEST_F(SavedPatches, MessagesToDacSwitchTheChainAsDspDoes) {
  // A toggle's 0 (here loadmess) stops the chain; start at 64 samples switches it on again.
  const std::string path = patch_file(
      "dac.maxpat",
      patch_json(box("level", R"("sig~ 0.5")") + "," + box("out", R"("dac~ 1")") + "," +
                     box("off", R"("loadmess 0")"),
                 R"({"patchline": {"source": ["level", 0], "destination": ["out", 0]}},)" +
                     line("off", "out")));
  const std::string csv = file("dac.csv").string();
  const Outcome r =
      run({"render", path, "--vs", "32", "--duration", "128", "--record", "level", "--csv", csv,
           "--send", "64", "out", "start", "--send", "96", "out", "open"});
  ASSERT_EQ(r.status, 0) << (r.err.empty() ? "" : r.err[0]);
  const std::vector<std::string> rows = dp::test::lines_in(dp::test::read_whole_file(csv));
  ASSERT_EQ(rows.size(), 129u);
  EXPECT_EQ(rows[64], "63,0");
  EXPECT_EQ(rows[65], "64,0.5");
  EXPECT_EQ(rows[128], "127,0.5");
}

// The buffer's file, written beside the patch: 512 frames of k / 512.
void write_hit(const fs::path& file) {
  SF_INFO info{};
  info.samplerate = 51200;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* f = sf_open(file.c_str(), SFM_WRITE, &info);
  ASSERT_NE(f, nullptr);
  std::vector<float> samples(512);
  for (int k = 0; k < 512; ++k) samples[k] = static_cast<float>(k) / 512;
  sf_writef_float(f, samples.data(), 512);
  sf_close(f);
}

TEST_F(SavedPatches, ARenderGivesTheSameBitsWhateverFolderItRunsFrom) {
  // A patch with an abstraction, a file bpatcher (both with an argument) and a buffer~ that
  // reads a sound file, all beside it.
  const fs::path kit = file("kit");
  fs::create_directories(kit / "elsewhere");
  for (const char* name : {"drums.maxpat", "level.maxpat"})
    fs::copy_file(saved_patches / name, kit / name);
  write_hit(kit / "hit.wav");
  std::vector<std::string> outputs;
  const std::vector<std::pair<fs::path, std::string>> runs = {
      {scratch_.path(), "kit/drums.maxpat"},
      {kit / "elsewhere", "../drums.maxpat"},
      {"/", (kit / "drums.maxpat").string()}};
  for (size_t k = 0; k < runs.size(); ++k) {
    const std::string out = file("out" + std::to_string(k) + ".csv").string();
    const Outcome r = run({"render", runs[k].second, "--sr", "51200", "--duration", "512",
                           "--record", "half/obj-2", "--record", "quarter/obj-2", "--csv", out},
                          runs[k].first);
    ASSERT_EQ(r.status, 0) << runs[k].first << ": " << (r.err.empty() ? "" : r.err[0]);
    outputs.push_back(dp::test::read_whole_file(out));
  }
  EXPECT_EQ(outputs[1], outputs[0]);
  EXPECT_EQ(outputs[2], outputs[0]);
  // cycle~ 100 at 51200 Hz steps one point of the buffer's table a sample.
  const std::vector<std::string> rows = dp::test::lines_in(outputs[0]);
  ASSERT_EQ(rows.size(), 513u);
  EXPECT_EQ(rows[0], "frame,half/obj-2:0,quarter/obj-2:0");
  EXPECT_EQ(rows[1], "0,0,0");
  EXPECT_EQ(rows[257], "256,0.25,0.125");  // 256 / 512 times 0.5 and 0.25
}

}  // namespace
