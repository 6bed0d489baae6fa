// dphost run as a user runs it: the built program on patch files, checked by its exit status,
// what it writes to standard output and standard error, and the CSV and sound files it writes.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"
#include "run_program.h"

namespace {

namespace fs = std::filesystem;
using dp::test::bits;
using dp::test::split_pair;

// The path is joined from string literals at compile time, so DP_BIN_DIR must be defined as a
// literal by the build. Each run in these tests starts this one binary rather than whichever
// dphost a search path might find.
const std::string program = DP_BIN_DIR "/dphost";
// Ends in a slash, so that a test appends just a file name, as in patches + "sends.maxpat". These
// patches are read from the source tree; patches a test makes up itself go through patch_file()
// into its own folder.
const std::string patches = DP_SOURCE_DIR "/tests/patches/";
// The folder of test plug-ins such as probe~, noclass~ and nomain~. It has no trailing slash
// because it is handed whole to --path. Without that option dphost does not list probe~, which the
// list test checks.
const std::string fixtures = DP_FIXTURE_DIR;

const auto read_file = dp::test::read_whole_file;
const auto lines_of = dp::test::lines_in;

// What one run of dphost left behind. The status starts at -1, which none of the tests expects, so
// an Outcome that was never filled in cannot pass for a success (0), an unusable file or patch (1)
// or a usage error (2).
struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
  // Splits the text anew on each call and returns a fresh vector. Take begin() and end() from one
  // stored copy, as the tests do with their local lines; iterators from two separate calls would
  // belong to two different vectors.
  std::vector<std::string> err_lines() const { return lines_of(err); }
};

// Each test gets a folder of its own for the files dphost writes.
class Dphost : public ::testing::Test {
 protected:
  // Runs before each test body. The ASSERT matters here: a fatal failure in SetUp keeps the body
  // from running, so no test goes on to write files without a folder of its own.
  void SetUp() override {
    // A writable array, not a pointer to a literal, because mkdtemp replaces the six X characters
    // in place. That is also why folder_ is set from name only after the call, when it holds the
    // path that was really created.
    char name[] = "/tmp/dphost_test_XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    folder_ = name;
  }
  // Deletes the folder with everything dphost wrote into it. It also runs after a failed ASSERT in
  // the body, so a failing test leaves no files behind to look at; copy them elsewhere first when
  // hunting a failure.
  void TearDown() override { fs::remove_all(folder_); }

  // Builds a path and creates nothing. Tests rely on that for names that must not exist yet, such
  // as missing.maxpat, or that must still not exist after a refused render, such as never.wav.
  fs::path file(const std::string& name) const { return folder_ / name; }

  // A patch written from JSON text into the test's folder.
  std::string patch_file(const std::string& name, const std::string& json) const {
    const fs::path path = file(name);
    // The stream is a temporary, destroyed at the end of this statement, which flushes and closes
    // the file before dphost is started on it. Opening it this way also truncates, so a loop of
    // cases can reuse one name and each case replaces the patch of the one before.
    std::ofstream(path) << json;
    return path.string();
  }

  // Runs dphost with the arguments (no shell); standard output and error go to files.
  Outcome run(const std::vector<std::string>& arguments) const {
    const dp::test::ProgramOutcome ran = dp::test::run_program(program, arguments, folder_);
    // Aggregate initialisation goes by position, so these three values must stay in the order in
    // which Outcome declares its fields: status, out, err. Swapping the two strings would still
    // compile.
    return {ran.status, ran.out, ran.err};
  }

  // Set once in SetUp, read by the const helpers above and removed in TearDown. Since no two tests
  // share a folder, fixed file names such as bad.maxpat cannot clash between them.
  fs::path folder_;
};

// ---- CSV ----------------------------------------------------------------------------------------

struct Csv {
  // The column names as dphost wrote them, with the outlet number included: "level:0", not
  // "level". Lookups compare the whole name, so a test that records "level" still has to ask for
  // "level:0".
  std::vector<std::string> header;
  // One entry per line after the header, kept as text so that a test can check the exact spelling
  // of a number. As a render writes its frames from 0 on, the index of a row is also its frame
  // number.
  std::vector<std::vector<std::string>> rows;
  // An unknown name gives an empty vector rather than a failure, so callers check the size before
  // they index. A row too short to reach the column adds an empty string, which keeps the index of
  // each value equal to its row.
  std::vector<std::string> column(const std::string& name) const {
    std::vector<std::string> values;
    const auto found = std::find(header.begin(), header.end(), name);
    if (found == header.end()) return values;
    const size_t c = static_cast<size_t>(found - header.begin());
    for (const auto& row : rows) values.push_back(c < row.size() ? row[c] : "");
    return values;
  }
  // Converts through strtof, which reads "inf", "-inf" and "nan" as well as plain numbers. Text
  // that is no number, including the empty string column() puts in for a short row, becomes 0, so
  // a test that expects zeros should check the number of rows too.
  std::vector<float> floats(const std::string& name) const {
    std::vector<float> values;
    for (const std::string& text : column(name))
      values.push_back(std::strtof(text.c_str(), nullptr));
    return values;
  }
};

// Plain splitting at commas, with no quoting. An empty field in the middle is kept, but one after
// a final comma is not: "a,,b" gives three fields and "a,b," gives two. An empty line gives none.
std::vector<std::string> split(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, ',')) fields.push_back(field);
  return fields;
}

// Takes the first line as the header whatever it holds, and the rest as rows. Empty text gives an
// empty header and no rows, so a render that wrote nothing shows up as a wrong size in the calling
// test.
Csv parse_csv(const std::string& text) {
  Csv csv;
  const std::vector<std::string> lines = lines_of(text);
  if (lines.empty()) return csv;
  csv.header = split(lines[0]);
  for (size_t k = 1; k < lines.size(); ++k) csv.rows.push_back(split(lines[k]));
  return csv;
}

// A value a float32 signal carries, as the CSV writes it and as it reads back.
TEST_F(Dphost, CsvWritesEveryValueSoThatItReadsBackToTheSameFloat32) {
  struct Case {
    const char* box;
    const char* text;  // the shortest text that reads back exactly
    float value;
  };
  // The values sit where printing tends to lose something. 16777216 is 2 to the 24th, where
  // float32 stops holding each whole number; 1e-45 reads back as the smallest subnormal, about
  // 1.4e-45; and 123456.79 stands for the stored 123456.7890625, so the shortest text is not the
  // exact decimal value.
  const Case cases[] = {
      {"tenth", "0.1", 0.1f},
      {"negzero", "-0", -0.0f},
      {"posinf", "inf", INFINITY},
      {"neginf", "-inf", -INFINITY},
      {"nan", "nan", NAN},  // inf + -inf, summed at the inlet
      {"big", "16777216", 16777216.0f},
      {"tiny", "1e-45", 1e-45f},
      {"max", "3.4028235e+38", 3.4028235e38f},
      {"third", "-0.33333334", -0.33333334f},
      {"obj-10", "123456.79", 123456.79f},  // a box without a varname is named by its id
  };
  std::vector<std::string> arguments = {
      "render", patches + "csv_values.maxpat", "--duration", "3", "--csv", "-"};
  // The expected header grows in the same loop as the --record options, so the test also demands
  // that columns come in the order of the options, and that a box recorded without an outlet
  // number is written with ":0".
  std::string header = "frame";
  for (const Case& c : cases) {
    arguments.insert(arguments.end(), {"--record", c.box});
    header += std::string(",") + c.box + ":0";
  }
  const Outcome r = run(arguments);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::vector<std::string> lines = lines_of(r.out);
  ASSERT_EQ(lines.size(), 4u) << "a header, then one line per frame";
  EXPECT_EQ(lines[0], header);
  const Csv csv = parse_csv(r.out);
  EXPECT_EQ(csv.column("frame"), (std::vector<std::string>{"0", "1", "2"}));
  for (const Case& c : cases) {
    const std::vector<std::string> texts = csv.column(std::string(c.box) + ":0");
    ASSERT_EQ(texts.size(), 3u) << c.box;
    for (const std::string& text : texts) {
      EXPECT_EQ(text, c.text) << c.box;
      const float back = std::strtof(text.c_str(), nullptr);
      // A NaN is unequal even to itself, and its bits may differ after a round trip through text,
      // so being a NaN is all that is asked. The other values are compared by their bits, because
      // == would take -0 and 0 for the same value.
      if (std::isnan(c.value))
        EXPECT_TRUE(std::isnan(back)) << c.box;
      else
        EXPECT_EQ(bits(back), bits(c.value)) << c.box;
    }
  }
}

TEST_F(Dphost, CsvHasOneLinePerFrameOfTheDurationAndNamesTheColumnsAsRequested) {
  const std::string csv_file = file("level.csv").string();
  // 10 frames with a vector size of 4: the last vector is cut short.
  Outcome r = run({"render", patches + "binary_operators.maxpat", "--vs", "4", "--duration", "10",
                   "--record", "sum:1", "--record", "obj-1", "--csv", csv_file});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "") << "the CSV went to its file";
  const Csv csv = parse_csv(read_file(csv_file));
  // "sum:1" asks for one outlet and yields one column, while "obj-1" gives no outlet and is
  // written with ":0" added. The columns keep the order of the options.
  EXPECT_EQ(csv.header, (std::vector<std::string>{"frame", "sum:1", "obj-1:0"}));
  ASSERT_EQ(csv.rows.size(), 10u);
  // With vectors of 4, the third one covers frames 8 to 11 but the duration is 10, so only frames
  // 8 and 9 of it may be written. The last frame number must therefore be 9 and not 11.
  EXPECT_EQ(csv.rows.back()[0], "9");

  // The default duration is one second at the default 44100 Hz.
  r = run({"render", patches + "sends.maxpat", "--record", "level", "--csv", csv_file});
  ASSERT_EQ(r.status, 0) << r.err;
  // One header line and 44100 frames.
  EXPECT_EQ(lines_of(read_file(csv_file)).size(), 44101u);
}

// ---- --send -------------------------------------------------------------------------------------

// The first frame at which the recorded level shows `value`, or -1.
int first_frame_with(const Csv& csv, const std::string& column, float value) {
  // Compares with ==, which works because the tests send values that float32 holds exactly, such
  // as 1. A column name that does not occur gives no values and so also -1; a test that expects -1
  // cannot tell the two apart.
  const std::vector<float> v = csv.floats(column);
  for (size_t i = 0; i < v.size(); ++i)
    if (v[i] == value) return static_cast<int>(i);
  return -1;
}

// A send waits for a vector boundary, so its time is rounded up to a multiple of --vs. With
// vectors of 4, time 6 lands at frame 8, 8 stays at 8 and 8.5 goes to 12. With vectors of 8, 0.1 s
// is 4410 samples, which is 551.25 vectors, so it lands at 552 times 8, or 4416.
TEST_F(Dphost, SendGoesBeforeTheFirstVectorThatStartsAtOrAfterItsTime) {
  struct Case {
    std::vector<std::string> options;
    int first_frame;
  };
  // The cases with --vs 1 check the conversion from ms and s by itself, as no vector rounding
  // hides an error there. A time that came out the least bit above 4410 would wait for the next
  // vector and show at 4411.
  const Case cases[] = {
      {{"--vs", "4", "--send", "0", "level", "1"}, 0},
      {{"--vs", "4", "--send", "6", "level", "1"}, 8},
      {{"--vs", "4", "--send", "8", "level", "1"}, 8},
      {{"--vs", "4", "--send", "8.5", "level:0", "1"}, 12},
      {{"--vs", "4", "--sr", "1000", "--send", "5ms", "level", "1"}, 8},
      {{"--vs", "1", "--send", "100ms", "level", "1"}, 4410},  // 4410 samples, not 4411
      {{"--vs", "1", "--send", "0.1s", "level", "1"}, 4410},
      {{"--vs", "8", "--send", "0.1s", "level", "1"}, 4416},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {
        "render", patches + "sends.maxpat", "--duration", "4500", "--record", "level", "--csv",
        "-"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const Outcome r = run(arguments);
    ASSERT_EQ(r.status, 0) << r.err;
    const Csv csv = parse_csv(r.out);
    EXPECT_EQ(first_frame_with(csv, "level:0", 1.0f), c.first_frame) << c.options[3];
    if (c.first_frame > 0) {
      // The frame before must still show 0, which proves that the value changed exactly here. The
      // condition around it keeps a send at frame 0 from indexing -1.
      EXPECT_EQ(csv.floats("level:0")[c.first_frame - 1], 0.0f);
    }
  }
}

// With vectors of 4 the times 7, 5, 6 and 5 all round up to frame 8. In command-line order level
// gets 2 and then 3, and ends at 3; sorted by time it would get 3 first and end at 2, so the value
// tells the two orders apart.
TEST_F(Dphost, SendsDueBeforeTheSameVectorGoInCommandLineOrder) {
  // Both are due before the vector at frame 8; the later time comes first on the command line.
  Outcome r = run({"render",     patches + "sends.maxpat",
                   "--vs",       "4",
                   "--duration", "12",
                   "--record",   "level",
                   "--csv",      "-",
                   "--send",     "7",
                   "level",      "2",
                   "--send",     "5",
                   "level",      "3",
                   "--send",     "6",
                   "log",        "first",
                   "--send",     "5",
                   "log",        "second, third"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<float> level = parse_csv(r.out).floats("level:0");
  ASSERT_EQ(level.size(), 12u);
  EXPECT_EQ(level[7], 0.0f);
  EXPECT_EQ(level[8], 3.0f) << "the send written last wins";
  // One send can carry several messages: the comma in "second, third" splits it in two, and both
  // arrive before anything else does. The two sends to log keep their order although the first has
  // the later time.
  EXPECT_EQ(r.err_lines(), (std::vector<std::string>{"log: first", "log: second", "log: third"}));

  // A send due after the end is not sent, and says so.
  r = run({"render", patches + "sends.maxpat", "--duration", "64", "--send", "64", "log", "late"});
  // The frames of this render are 0 to 63, so a send at 64, equal to the duration, is already too
  // late. That is a notice and not an error, hence status 0. Exactly one line on standard error
  // also shows that log printed nothing.
  EXPECT_EQ(r.status, 0);
  ASSERT_EQ(r.err_lines().size(), 1u) << r.err;
  EXPECT_NE(r.err.find("after the end of the render"), std::string::npos) << r.err;
}

// ---- the host's classes -------------------------------------------------------------------------

// The channels and frames of a float32 WAV file, as libsndfile writes it.
struct Wav {
  int channels = 0;
  int sample_rate = 0;
  // Sample c of frame f, both counted from 0, is at f * channels + c. In a file of three channels,
  // the third channel of frame 2 is at index 8. The size is frames times channels.
  std::vector<float> samples;  // interleaved
};

// Copies the bytes instead of casting the pointer, since a chunk may start at an offset not
// aligned for a uint32_t. The bytes are taken in the machine's own order, which agrees with WAV on
// a little-endian machine. The caller must make sure that at + 4 lies within the string.
uint32_t le32(const std::string& s, size_t at) {
  uint32_t v;
  std::memcpy(&v, s.data() + at, 4);
  return v;
}

// Walks the chunks after the 12-byte RIFF header until it has met "fmt " and then "data", passing
// over the others by their size. It returns false for anything but 32-bit samples under the
// accepted format tags. After a false result *wav may be partly filled, so use it only after true.
bool read_wav(const std::string& bytes, Wav* wav) {
  // compare() gives 0 for equal text, so a nonzero result means a mismatch. The size is tested
  // first because compare() throws when its start position lies beyond the end of the string.
  if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") || bytes.compare(8, 4, "WAVE")) return false;
  bool format_seen = false;
  for (size_t at = 12; at + 8 <= bytes.size();) {
    const std::string id = bytes.substr(at, 4);
    const uint32_t size = le32(bytes, at + 4);
    // A chunk that claims more bytes than the file has ends the reading here, before anything is
    // copied. The data branch below depends on this, as it takes size from the file without a
    // further check.
    if (at + 8 + size > bytes.size()) return false;
    if (id == "fmt ") {
      // Offsets count from the start of the chunk, whose first 8 bytes are its id and size. In the
      // contents the tag is at 0, the channel count at 2, the sample rate at 4 and the sample
      // width at 14. The local bits hides the helper function of that name within this block.
      uint16_t tag, channels, bits;
      std::memcpy(&tag, bytes.data() + at + 8, 2);
      std::memcpy(&channels, bytes.data() + at + 10, 2);
      std::memcpy(&bits, bytes.data() + at + 22, 2);
      // Tag 3 is IEEE float, and 0xFFFE is the extensible form, which keeps the real format in a
      // later field. That field is not read, so for extensible files the width of 32 bits is the
      // only further condition.
      if ((tag != 3 && tag != 0xFFFE) || bits != 32) return false;
      wav->channels = channels;
      wav->sample_rate = static_cast<int>(le32(bytes, at + 12));
      format_seen = true;
    } else if (id == "data" && format_seen) {
      // Dividing by 4 drops an incomplete last sample, and the copy below uses size / 4 * 4 for
      // the same reason: a chunk of 10 bytes gives 2 samples and copies 8 bytes, exactly what the
      // vector has room for.
      wav->samples.resize(size / 4);
      std::memcpy(wav->samples.data(), bytes.data() + at + 8, size / 4 * 4);
      return true;
    }
    // Chunks are padded to an even length, and the pad byte is not counted in size. A chunk of 5
    // bytes moves on by 8 + 5 + 1 = 14. Without the last term, the reading after an odd chunk
    // would start one byte early and find no valid id.
    at += 8 + size + (size & 1);
  }
  return false;
}

TEST_F(Dphost, HostClassesRunAsInAPatch) {
  const std::string wav_file = file("out.wav").string();
  const Outcome r = run({"render",     patches + "host_classes.maxpat",
                         "--sr",       "48000",
                         "--vs",       "4",
                         "--duration", "10",
                         "--record",   "fromload",
                         "--record",   "through",
                         "--csv",      "-",
                         "--out",      wav_file,
                         "--send",     "0",
                         "swap",       "list 1 2",
                         "--send",     "4",
                         "fromload",   "2",
                         "--send",     "4",
                         "greeting",   "set hi there",
                         "--send",     "4",
                         "greeting",   "bang"});
  ASSERT_EQ(r.status, 0) << r.err;
  // loadbang fires before the first vector; the message box sends its parts in order; print
  // names itself or its argument; $1 to $9 take the list's elements, 0 where it is short; "set"
  // replaces the text.
  EXPECT_EQ(r.err_lines(),
            (std::vector<std::string>{"print: hello 1 2.5", "print: 3", "print: 4 5", "print: bang",
                                      "swapped: 2 1 0", "print: hi there"}));
  // Time 4 is the start of the second vector, so the int sent to fromload takes effect there with
  // no rounding: frames 0 to 3 hold the value from load time, and the other six show 2.
  const Csv csv = parse_csv(r.out);
  // sig~ sends its creation argument until a number arrives (here from loadbang through a
  // message box, then an int at frame 4); with a signal connected it passes that through.
  EXPECT_EQ(csv.floats("fromload:0"),
            (std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f, 2, 2, 2, 2, 2, 2}));
  EXPECT_EQ(csv.floats("through:0"), std::vector<float>(10, 0.25f));

  // dac~ 2 3 and dac~ 3: three channels; channel 1 is silent, channel 3 is the sum.
  Wav wav;
  ASSERT_TRUE(read_wav(read_file(wav_file), &wav));
  EXPECT_EQ(wav.channels, 3);
  EXPECT_EQ(wav.sample_rate, 48000);
  // Ten frames of three channels. This is an ASSERT because the loop below indexes up to 29.
  ASSERT_EQ(wav.samples.size(), 30u);
  for (int frame = 0; frame < 10; ++frame) {
    EXPECT_EQ(wav.samples[frame * 3 + 0], 0.0f);
    EXPECT_EQ(wav.samples[frame * 3 + 1], 0.5f);
    EXPECT_EQ(wav.samples[frame * 3 + 2], 0.75f);
  }
}

TEST_F(Dphost, AMessageLoopThroughHostClassesEnds) {
  // Each box's output comes back to it (and fans out): without a stop this would never end.
  const std::string path = patch_file("loop.maxpat",
                                      R"({"patcher": {"boxes": [
           {"box": {"id": "go", "maxclass": "newobj", "text": "loadbang"}},
           {"box": {"id": "again", "maxclass": "newobj", "text": "loadbang"}},
           {"box": {"id": "m", "maxclass": "message", "text": "1, 2"}},
           {"box": {"id": "p", "maxclass": "newobj", "text": "print"}}],
         "lines": [
           {"patchline": {"source": ["go", 0], "destination": ["again", 0]}},
           {"patchline": {"source": ["again", 0], "destination": ["go", 0]}},
           {"patchline": {"source": ["m", 0], "destination": ["m", 0]}},
           {"patchline": {"source": ["m", 0], "destination": ["p", 0]}}]}})");
  // One bang to m sets off its loop, while the two loadbang boxes feed each other from load time
  // on. A loop is reported on standard error but does not fail the render, so the status stays 0.
  const Outcome r = run({"render", path, "--duration", "1", "--send", "0", "m", "bang"});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = r.err_lines();
  // Both parts of "1, 2" must still reach print although m also feeds itself: stopping the loop
  // may not cut off the other receivers. The lines are searched for rather than compared as a
  // list, so how often each one appears is left open.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "print: 1"), lines.end()) << r.err;
  EXPECT_NE(std::find(lines.begin(), lines.end(), "print: 2"), lines.end()) << r.err;
  EXPECT_NE(r.err.find("message: a message loop came back to this box"), std::string::npos);
  EXPECT_NE(r.err.find("loadbang: a message loop came back to this box"), std::string::npos);
}

// A line a box prints while it handles a message names the box at its end, by id (with the
// subpatcher's, for a box inside one); a print box's own output is not an error and names
// nothing.
TEST_F(Dphost, RuntimeLinesNameTheirBox) {
  const std::string path = patch_file("names.maxpat",
                                      R"({"patcher": {"boxes": [
           {"box": {"id": "m", "maxclass": "message", "text": "foo"}},
           {"box": {"id": "add", "maxclass": "newobj", "text": "dp.plus~"}},
           {"box": {"id": "sub", "maxclass": "newobj", "text": "p inner",
             "patcher": {"boxes": [
               {"box": {"id": "in", "maxclass": "newobj", "text": "inlet"}},
               {"box": {"id": "line", "maxclass": "newobj", "text": "dp.line~"}}],
              "lines": [{"patchline": {"source": ["in", 0], "destination": ["line", 0]}}]}}},
           {"box": {"id": "p", "maxclass": "newobj", "text": "print"}}],
         "lines": [
           {"patchline": {"source": ["m", 0], "destination": ["add", 0]}},
           {"patchline": {"source": ["m", 0], "destination": ["sub", 0]}},
           {"patchline": {"source": ["m", 0], "destination": ["p", 0]}}]}})");
  const Outcome r = run({"render", path, "--duration", "1", "--send", "0", "m", "bang"});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = r.err_lines();
  // The search compares whole lines. "print: foo" would therefore not be found if the box name
  // were added to a print box's output, and the line from inside the subpatcher must give the path
  // sub/line, not just line.
  for (const char* line : {"dp.plus~: doesn't understand \"foo\" (box add)",
                           "dp.line~: doesn't understand \"foo\" (box sub/line)", "print: foo"}) {
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line << "\n" << r.err;
  }
}

TEST_F(Dphost, SoundFileFormatFollowsTheExtension) {
  // The pair magic and at says which four bytes identify the format and where they are. An AIFF
  // file opens with "FORM" and a size, so its form type is at byte 8, while FLAC puts its mark at
  // byte 0. The name out.AIF shows that the extension is matched without regard to case.
  struct Case {
    const char* name;
    const char* magic;
    size_t at;
  };
  // Float32 AIFF is AIFF-C, whose form type is "AIFC".
  for (const Case& c :
       {Case{"out.aiff", "AIFC", 8}, Case{"out.AIF", "AIFC", 8}, Case{"out.flac", "fLaC", 0}}) {
    const std::string out = file(c.name).string();
    const Outcome r =
        run({"render", patches + "host_classes.maxpat", "--duration", "100ms", "--out", out});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string bytes = read_file(out);
    ASSERT_GT(bytes.size(), c.at + 4) << c.name;
    EXPECT_EQ(bytes.substr(c.at, 4), c.magic) << c.name;
  }
}

// ---- errors -------------------------------------------------------------------------------------

// Every error is one line on standard error, "dphost: ...", and nothing is rendered.
void expect_one_error_line(const Outcome& r, int status, const std::vector<std::string>& says,
                           const std::string& label) {
  // Shared by the error tests: the status, a single line with the dphost prefix, each of the given
  // texts somewhere in that line, and nothing on standard output. The label tells which case of a
  // table failed.
  EXPECT_EQ(r.status, status) << label << ": " << r.err;
  const std::vector<std::string> lines = r.err_lines();
  // Guards lines[0] below. A failed ASSERT leaves this function but not the calling test, so a
  // loop over cases goes on with the next one.
  ASSERT_EQ(lines.size(), 1u) << label << ": " << r.err;
  // rfind with position 0 can match nowhere but at the start, so this tests for a prefix without
  // searching the rest of the line.
  EXPECT_EQ(lines[0].rfind("dphost: ", 0), 0u) << label << ": " << lines[0];
  for (const std::string& s : says)
    EXPECT_NE(lines[0].find(s), std::string::npos)
        << label << ": \"" << s << "\" not in " << lines[0];
  EXPECT_EQ(r.out, "") << label;
}

// Both arguments are the contents of a JSON array, with the commas between elements already in
// place; joining them is up to the caller. Without lines the array is simply empty.
std::string patch_json(const std::string& boxes, const std::string& lines = "") {
  return R"({"patcher": {"boxes": [)" + boxes + R"(], "lines": [)" + lines + "]}}";
}

std::string box(const std::string& id, const std::string& text,
                const std::string& maxclass = "newobj") {
  return R"({"box": {"id": ")" + id + R"(", "maxclass": ")" + maxclass + R"(", "text": ")" + text +
         R"("}})";
}

std::string line(const std::string& from, int outlet, const std::string& to, int inlet) {
  // The ids are written in quotes, so this connects boxes with text ids. Inlets and outlets count
  // from 0. The numbers are not checked here, which lets a test ask for an outlet that does not
  // exist.
  return R"({"patchline": {"source": [")" + from + "\", " + std::to_string(outlet) +
         R"(], "destination": [")" + to + "\", " + std::to_string(inlet) + "]}}";
}

TEST_F(Dphost, PatchErrorsNameTheFileTheBoxAndItsText) {
  const std::string sig = box("obj-1", "sig~ 1");
  const std::string dac = box("obj-2", "dac~");
  struct Case {
    const char* label;
    std::string json;
    std::vector<std::string> says;
  };
  // Positions in the messages count from 1, as in "patchline 1" and "box 1 of the list", while
  // inlets and outlets count from 0. A box in a subpatcher is named by its path, so obj-7/obj-1
  // does not clash with an obj-1 at the top.
  const Case cases[] = {
      {"not json", "{\"patcher\": {\"boxes\": [", {"not a JSON patch", "line 1"}},
      {"no patcher", "{\"boxes\": []}", {"no top-level \"patcher\""}},
      {"box without id",
       patch_json(R"({"box": {"maxclass": "newobj", "text": "sig~"}})"),
       {"box 1 of the list has no \"id\""}},
      {"same id twice", patch_json(sig + "," + sig), {"two boxes have the id obj-1"}},
      {"line to a missing box",
       patch_json(sig, line("obj-1", 0, "obj-9", 0)),
       {"patchline 1", "there is no box obj-9"}},
      {"line from a missing box",
       patch_json(dac, line("obj-7", 0, "obj-2", 0)),
       {"there is no box obj-7"}},
      {"bad line end",
       patch_json(sig, R"({"patchline": {"source": ["obj-1"], "destination": ["obj-1", 0]}})"),
       {"patchline 1", "\"source\" is not a [box id, outlet] pair"}},
      {"outlet out of range",
       patch_json(sig + "," + dac, line("obj-1", 3, "obj-2", 0)),
       {"box obj-1 \"sig~ 1\" has no outlet 3", "its only outlet is 0"}},
      {"inlet out of range",
       patch_json(sig + "," + dac, line("obj-1", 0, "obj-2", 2)),
       {"box obj-2 \"dac~\" has no inlet 2", "its inlets are 0 to 1"}},
      {"signal into a message inlet",
       patch_json(sig + "," + box("obj-3", "print"), line("obj-1", 0, "obj-3", 0)),
       {"patchline 1", "sends a signal"}},
      {"line to a comment",
       patch_json(sig + "," + box("obj-4", "note", "comment"), line("obj-1", 0, "obj-4", 0)),
       {"box obj-4 (comment) has no inlets"}},
      {"unknown class",
       patch_json(sig + "," + box("obj-5", "nosuch~ 1 2")),
       {"box obj-5 \"nosuch~ 1 2\"", "no plug-in nosuch~.mxl"}},
      {"unsupported box class",
       patch_json(box("obj-6", "", "kslider")),
       {"box obj-6 (kslider)", "not supported"}},
      {"unsupported class in a subpatcher",
       patch_json(R"({"box": {"id": "obj-7", "maxclass": "newobj", "text": "p inner",
                              "patcher": {"boxes": [)" +
                  box("obj-1", "tapin~ 440") + R"(], "lines": []}}})"),
       {"box obj-7/obj-1 \"tapin~ 440\"", "not supported"}},
      {"number as object name",
       patch_json(box("obj-8", "3 4")),
       {"box obj-8 \"3 4\" (a number: the host's int or float object)", "not supported"}},
      {"bad creation argument",
       patch_json(box("obj-9", "sig~ loud")),
       {"box obj-9 \"sig~ loud\"", "must be a number"}},
      {"bad dac~ channel", patch_json(box("obj-10", "dac~ 0")), {"channel 0 refused"}},
      // Control characters from the patch are escaped: one whole line, no terminal codes.
      {"control characters",
       patch_json(box("obj-12", R"(sig~ \u001b[31mred\nnext\u0000after\u009b)")),
       {R"(box obj-12 "sig~ \x1b[31mred\nnext\x00after\u009b")"}},
      {"semicolon without a receiver name",
       patch_json(box("obj-11", "; 3 1", "message")),
       {"box obj-11", "after a semicolon comes the name of a receiver, not 3"}},
      // Named by varname or id; the dac~ it feeds and the sig~ feeding it are not in it.
      {"signal loop",
       patch_json(box("obj-1", "sig~") + "," +
                      R"({"box": {"id": "obj-2", "maxclass": "newobj", "text": "sig~",
                                  "varname": "back"}},)" +
                      box("obj-3", "dac~") + "," + box("obj-4", "sig~ 1"),
                  line("obj-1", 0, "obj-2", 0) + "," + line("obj-2", 0, "obj-1", 0) + "," +
                      line("obj-2", 0, "obj-3", 0) + "," + line("obj-4", 0, "obj-1", 0)),
       {"the signal chain cannot be built: a signal loop through obj-1 (sig~), back (sig~); "
        "no signal runs"}},
  };
  for (const Case& c : cases) {
    const std::string path = patch_file("bad.maxpat", c.json);
    const std::string out = file("never.wav").string();
    // Several of these patches have no dac~, which together with --out is an error of its own. As
    // exactly one line is allowed and it must hold the expected text, the fault in the patch has
    // to be reported first.
    const Outcome r = run({"render", path, "--out", out});
    std::vector<std::string> says = c.says;
    says.push_back(path + ": ");
    expect_one_error_line(r, 1, says, c.label);
    EXPECT_FALSE(fs::exists(out)) << c.label << ": nothing is rendered";
  }
}

// The fixtures are files that are found on the search path but give dphost no class to use: one
// registers none and the other has no main. Both count as errors in the patch, status 1, and name
// the box that asked for them.
TEST_F(Dphost, PlugInsThatCannotBeUsedAreErrorsOfTheirBox) {
  const std::string path = patch_file("fixture.maxpat", patch_json(box("obj-1", "noclass~")));
  expect_one_error_line(run({"render", path, "--path", fixtures}), 1,
                        {path, "box obj-1 \"noclass~\"", "registered no class"}, "noclass~");
  const std::string other = patch_file("nomain.maxpat", patch_json(box("obj-2", "nomain~")));
  expect_one_error_line(run({"render", other, "--path", fixtures}), 1,
                        {"box obj-2 \"nomain~\"", "exports no main"}, "nomain~");
}

// A class is a name on the search path, never a path to a file: a plug-in copied elsewhere is
// not loaded by a box or by info that names its path, absolute or up from a search folder.
TEST_F(Dphost, AClassNameWithAPathIsRefused) {
  if (!fs::exists(DP_BIN_DIR "/dp.plus~.mxl")) GTEST_SKIP() << "dp.plus~ is not built";
  fs::create_directory(file("lib"));
  // A real, loadable plug-in is placed at the refused path. If dphost tried the path after all, it
  // would find a file there, so the refusal cannot be mistaken for a plug-in that is merely
  // missing.
  fs::copy_file(DP_BIN_DIR "/dp.plus~.mxl", file("lib/x.mxl"));
  // A name that climbs out of the build's folder and down to the copy. From /home/u/build to
  // /tmp/t/lib it would be ../../../tmp/t/lib/x. Simply joined to that search folder, it would
  // lead to the plug-in.
  const std::string up =
      fs::relative(file("lib"), fs::canonical(DP_BIN_DIR)).string() + "/x";
  // The last two names are spelled as std::string because a braced list in a range-for must have
  // elements of one type, and the first two are already strings.
  for (const std::string& name : {file("lib/x").string(), up, std::string("./x"),
                                  std::string("..")}) {
    // The " 5" is a creation argument: the class name ends at the first blank, so the refusal has
    // to come from the first word alone. For info the name is passed without it.
    const std::string path = patch_file("path.maxpat", patch_json(box("obj-1", name + " 5")));
    expect_one_error_line(run({"render", path}), 1, {"box obj-1", "a name with a path"}, name);
    expect_one_error_line(run({"info", name}), 1, {"a name with a path"}, name);
  }
}

// Status 2 covers what is wrong with the command line, including a box, inlet or outlet that the
// patch turns out not to have. A patch or file that cannot be used gives status 1 instead, which
// the next test covers.
TEST_F(Dphost, UsageErrorsExitWith2) {
  const std::string p = patches + "sends.maxpat";
  struct Case {
    std::vector<std::string> arguments;
    std::string says;
  };
  // Some cases differ from their neighbours in one point. "1min" is not a time at all, while
  // "1e9s" is a valid time that is too long. A message of one blank counts as empty. "level:1"
  // names a box that exists but an inlet or outlet that does not.
  const Case cases[] = {
      {{"frobnicate"}, "unknown command"},
      {{"render"}, "needs a patch file"},
      {{"render", p, p}, "one patch at a time"},
      {{"render", p, "--bogus"}, "unknown option --bogus"},
      {{"render", p, "--vs"}, "--vs needs"},
      {{"render", p, "--vs", "0"}, "1 to 4096"},
      {{"render", p, "--vs", "4097"}, "1 to 4096"},
      {{"render", p, "--vs", "1.5"}, "1 to 4096"},
      {{"render", p, "--sr", "-44100"}, "sample rate"},
      {{"render", p, "--sr", "nan"}, "sample rate"},
      {{"render", p, "--duration", "1min"}, "a time is"},
      {{"render", p, "--duration", "-1"}, "a time is"},
      {{"render", p, "--duration", "inf"}, "a time is"},
      {{"render", p, "--duration", "1e9s"}, "too long"},
      {{"render", p, "--send", "0", "level"}, "--send needs"},
      {{"render", p, "--send", "soon", "level", "1"}, "a time is"},
      {{"render", p, "--send", "0", "level", " "}, "empty"},
      {{"render", p, "--send", "0", "level", "1; 2"}, "semicolons"},
      {{"render", p, "--send", "0", "nosuch", "1"}, "no box nosuch"},
      {{"render", p, "--send", "0", "level:1", "1"}, "has no inlet 1"},
      {{"render", p, "--record", "nosuch", "--csv", "-"}, "no box nosuch"},
      {{"render", p, "--record", "level:1", "--csv", "-"}, "has no outlet 1"},
      {{"render", p, "--record", "log", "--csv", "-"}, "has no signal outlets"},
      {{"render", p, "--record", "level"}, "--record needs --csv"},
      {{"render", p, "--csv", "-"}, "needs at least one --record"},
      {{"render", p, "--out", "out.mp3"}, "extension"},
      {{"render", p, "--out", "-"}, "standard output"},
      {{"info"}, "needs an object name"},
      {{"info", "sig~", "dac~"}, "one object at a time"},
      {{"info", "3"}, "object name"},
      {{"list", "extra"}, "takes no argument"},
      {{"list", "--sr", "48000"}, "option of dphost render"},
  };
  for (const Case& c : cases) {
    std::string label;
    for (const std::string& a : c.arguments) label += a + " ";
    expect_one_error_line(run(c.arguments), 2, {c.says}, label);
  }
  // No command at all: the usage, on standard error.
  const Outcome r = run({});
  // Running without a command is an error, so the usage goes to standard error with status 2.
  // Asked for with --help, the text goes to standard output with status 0.
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("usage:"), std::string::npos);
  const Outcome help = run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("dphost render PATCH"), std::string::npos);
  const Outcome version = run({"--version"});
  EXPECT_EQ(version.status, 0);
  // DP_VERSION is joined to the literals around it, so the build must define it as a string
  // literal. The whole output is compared, with nothing allowed before or after the line.
  EXPECT_EQ(version.out, "dphost " DP_VERSION "\n");
}

TEST_F(Dphost, FilesThatCannotBeUsedExitWith1) {
  const std::string p = patches + "sends.maxpat";
  struct Case {
    std::vector<std::string> arguments;
    std::string says;
  };
  // These command lines are well formed, and it is the file system or the content of a file that
  // stands in the way. sends.maxpat has no dac~, so a sound file would have no channels. The
  // /nonexistent cases count on there being no such folder on the machine.
  const Case cases[] = {
      {{"render", file("missing.maxpat").string()}, "cannot open the file"},
      {{"render", folder_.string()}, "a folder, not a patch file"},
      {{"render", p, "--record", "level", "--csv", "/nonexistent/x.csv"}, "cannot write the CSV"},
      {{"render", patches + "host_classes.maxpat", "--out", "/nonexistent/x.wav"},
       "cannot write the sound file"},
      {{"render", p, "--out", file("x.wav").string()}, "no dac~"},
      {{"render", p, "--path", "/nonexistent"}, "not a folder"},
      {{"info", "nosuch~"}, "no plug-in nosuch~.mxl"},
  };
  for (const Case& c : cases) {
    std::string label;
    for (const std::string& a : c.arguments) label += a + " ";
    expect_one_error_line(run(c.arguments), 1, {c.says}, label);
  }
}

// ---- info and list ------------------------------------------------------------------------------

TEST_F(Dphost, InfoShowsHelpTextsExactlyAndTheMessages) {
  Outcome r = run({"info", "sig~"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The whole text is compared, so the order of the sections, the indentation and the blanks are
  // all part of what is promised. Square brackets mark an argument that may be left out.
  EXPECT_EQ(r.out,
            "sig~ (signal object)\n"
            "creation arguments: [float]\n"
            "inlets:\n"
            "  0  (signal/float) Value to output\n"
            "outlets:\n"
            "  0  (signal) Constant value, or the input signal\n"
            "messages:\n"
            "  float\n");

  // probe~ requires a symbol: it is created with a placeholder to be asked.
  r = run({"info", "probe~", "--path", fixtures});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out,
            "probe~ (signal object)\n"
            "creation arguments: symbol [int] [float] [symbol]\n"
            "shown as created with: name (placeholders)\n"
            "inlets:\n"
            "  0  (signal) In 0\n"
            "  1  (signal) In 1\n"
            "  2  (signal) In 2\n"
            "  3  (float) Number\n"
            "outlets:\n"
            "  0  (signal) Sum\n"
            "  1  (signal) Copy\n"
            "  2  bang\n"
            "messages:\n"  // in the order main registers them
            "  int\n"
            "  float\n"
            "  bang\n"
            "  float (at inlet 3)\n"
            "  typed int float symbol\n"
            "  any [anything...]\n"
            "  later float\n"
            "  take int\n");

  // A box text gives the arguments itself.
  r = run({"info", "probe~ named 3", "--path", fixtures});
  // The class and its arguments are one element of the argument list, as they would be typed into
  // a box. Given as separate elements they would be refused, since info takes one object at a
  // time.
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("shown as created with: named 3\n"), std::string::npos) << r.out;

  // Every host class can be asked, buffer~ (which wants a name) included.
  for (const char* name : {"message", "loadbang", "dac~", "print", "buffer~"}) {
    r = run({"info", name});
    EXPECT_EQ(r.status, 0) << name << ": " << r.err;
    EXPECT_EQ(r.out.rfind(name, 0), 0u) << r.out;
  }

  // The check stands this late on purpose: what comes before needs no built plug-in and has run
  // already. The test is then reported as skipped, but failures above it still count.
  if (!fs::exists(DP_BIN_DIR "/dp.plus~.mxl")) GTEST_SKIP() << "dp.plus~ is not built";
  r = run({"info", "dp.plus~"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("  1  (signal) Value A Hi-Res Input \n"), std::string::npos)
      << "the trailing blank is the object's own";
}

TEST_F(Dphost, ListShowsThePlugInsOnTheSearchPath) {
  Outcome r = run({"list", "--path", fixtures});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> names = lines_of(r.out);
  EXPECT_NE(std::find(names.begin(), names.end(), "probe~"), names.end()) << r.out;
  // The names are compared as whole lines, in plain byte order, which is what is_sorted uses for
  // strings.
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  // An if and not a skip, because the first half of the test holds in any build and only the
  // default search path needs a plug-in that may not have been built.
  if (fs::exists(DP_BIN_DIR "/dp.plus~.mxl")) {
    r = run({"list"});
    EXPECT_NE(lines_of(r.out).size(), 0u);
    EXPECT_NE(r.out.find("dp.plus~\n"), std::string::npos) << "the build's folder is searched";
    EXPECT_EQ(r.out.find("probe~"), std::string::npos) << "fixtures are not on the default path";
  }
}

// ---- one patch per object family ----------------------------------------------------------------

// Skips the test when a plug-in of the family is not built (a build limited with DP_OBJECTS).
#define REQUIRE_PLUGINS(...)                                      \
  for (const char* name : {__VA_ARGS__})                          \
    if (!fs::exists(std::string(DP_BIN_DIR "/") + name + ".mxl")) \
      GTEST_SKIP() << name << " is not built";

// The pair a column holds, frame by frame.
std::vector<dp::test::Pair> pairs(const Csv& csv, const std::string& box) {
  // Reads outlet 0 as the plain half and outlet 1 as the hires half, so the box must have been
  // recorded with both. The result is as long as the shorter column, and empty if either is
  // missing; callers check the size or use at().
  const std::vector<float> plain = csv.floats(box + ":0"), hires = csv.floats(box + ":1");
  std::vector<dp::test::Pair> result;
  for (size_t i = 0; i < plain.size() && i < hires.size(); ++i)
    result.push_back({plain[i], hires[i]});
  return result;
}

void expect_pair(const dp::test::Pair& got, double value, const std::string& label) {
  // The wanted double is split by the harness's own split_pair, then each half is compared by its
  // bits. Neither a rounding in the last place nor a zero of the wrong sign gets through, and the
  // label says which value was off.
  const dp::test::Pair want = split_pair(value);
  EXPECT_EQ(bits(got.plain), bits(want.plain)) << label;
  EXPECT_EQ(bits(got.hires), bits(want.hires)) << label;
}

double joined(const dp::test::Pair& p) {
  // Each half is widened before the addition. Added as floats, the small half would be rounded
  // away: 1.0f + 1e-9f is 1.0f again, while in double the sum keeps it.
  return static_cast<double>(p.hires) + static_cast<double>(p.plain);
}

TEST_F(Dphost, ArithmeticPatchChainsPairsThroughEveryBinaryOperator) {
  // The macro skips by returning from the function it is used in, so it has to stand in the test
  // body itself, ahead of the first run. It names each plug-in the patch needs, not just those
  // whose outlets are recorded.
  REQUIRE_PLUGINS("dp.plus~", "dp.minus~", "dp.times~", "dp.div~", "dp.pow~");
  const Outcome r = run({"render", patches + "binary_operators.maxpat", "--duration", "2",
                         "--record", "sum", "--record", "difference", "--record", "product",
                         "--record", "quotient", "--record", "power", "--csv", "-"});
  ASSERT_EQ(r.status, 0) << r.err;
  const Csv csv = parse_csv(r.out);
  // Each box joins the pair it gets and splits its result; the arguments are float32 atoms.
  const double sum = 1.0 + static_cast<double>(1e-9f);
  const auto sum_pair = split_pair(sum);
  const double difference = joined(sum_pair) - 3.0;
  // Splitting and joining again after each step copies what happens between two boxes. Working the
  // whole chain through in double could end in other last bits than the patch gives. The values
  // run from about 1 to -2, -0.2, -0.0667 and 0.00444.
  const auto difference_pair = split_pair(difference);
  const double product = joined(difference_pair) * static_cast<double>(0.1f);
  const auto product_pair = split_pair(product);
  const double quotient = joined(product_pair) / 3.0;
  const double power = std::pow(joined(split_pair(quotient)), 2.0);
  for (const auto& [name, value] : {std::pair{"sum", sum},
                                    {"difference", difference},
                                    {"product", product},
                                    {"quotient", quotient},
                                    {"power", power}}) {
    const auto got = pairs(csv, name);
    ASSERT_EQ(got.size(), 2u) << name;
    for (const auto& p : got) expect_pair(p, value, name);
  }
}

TEST_F(Dphost, ShapingPatchQuantizesAndWraps) {
  REQUIRE_PLUGINS("dp.quantize~", "dp.wrap~");
  const Outcome r =
      run({"render", patches + "shaping.maxpat", "--duration", "1", "--record", "stepped",
           "--record", "stepped_down", "--record", "wrapped", "--record", "folded", "--csv", "-"});
  ASSERT_EQ(r.status, 0) << r.err;
  const Csv csv = parse_csv(r.out);
  // 7.3 / 2 is 3.65, cut to 3 and so 6; -7.3 gives -3 and so -6, where rounding down would give
  // -8. Wrapping takes 2 off 2.25, and folding turns the 0.25 beyond 1 back to 0.75. at(0) throws
  // on a missing column instead of reading past the end.
  expect_pair(pairs(csv, "stepped").at(0), 6.0, "7.3 cut to a multiple of 2");
  expect_pair(pairs(csv, "stepped_down").at(0), -6.0, "-7.3 cut toward zero");
  expect_pair(pairs(csv, "wrapped").at(0), 0.25, "2.25 wrapped into 0 to 1");
  expect_pair(pairs(csv, "folded").at(0), 0.75, "1.25 folded at 1");
}

TEST_F(Dphost, GeneratorsPatchRampsCountsAndBangs) {
  REQUIRE_PLUGINS("dp.phasor~", "dp.count~", "dp.line~");
  // 8192 Hz at 32768 Hz is a quarter cycle per sample; the line runs 0.25 ms = 8.192 samples.
  const Outcome r =
      run({"render", patches + "generators.maxpat", "--sr", "32768", "--vs", "4", "--duration",
           "12", "--record", "phase", "--record", "count", "--record", "ramp:0", "--csv", "-"});
  ASSERT_EQ(r.status, 0) << r.err;
  const Csv csv = parse_csv(r.out);
  // The first frame already shows 0.25, one step on from 0, and the fourth shows 1 rather than 0.
  // The phase and the count both repeat after four frames, so i % 4 picks the expected value for
  // each.
  const std::vector<float> quarter = {0.25f, 0.5f, 0.75f, 1.0f};
  const auto phase = pairs(csv, "phase");
  const auto count = pairs(csv, "count");
  const std::vector<float> ramp = csv.floats("ramp:0");
  ASSERT_EQ(phase.size(), 12u);
  for (size_t i = 0; i < 12; ++i) {
    expect_pair(phase[i], quarter[i % 4], "phase " + std::to_string(i));
    expect_pair(count[i], static_cast<double>(i % 4), "count " + std::to_string(i));
  }
  // 0.25 ms at 32768 Hz is 8.192 samples, so frame i is at i / 8.192 of the way. Frame 7 is at
  // about 0.854. Frame 8 would be at 0.977 by the same rule, but must already hold the target, so
  // it is checked apart from the loop.
  const double step = 1.0 / 8.192;
  for (int i = 0; i < 8; ++i) EXPECT_EQ(ramp[i], static_cast<float>(i * step)) << i;
  EXPECT_EQ(ramp[8], 1.0f);
  EXPECT_EQ(r.err_lines(), (std::vector<std::string>{"ramp: bang"})) << "one bang at the end";
}

TEST_F(Dphost, FiltersPatchDesignsAndFilters) {
  REQUIRE_PLUGINS("dp.filtercoeff~", "dp.biquad~");
  const Outcome r =
      run({"render", patches + "filters.maxpat", "--duration", "4", "--record", "wire", "--record",
           "leaky", "--record", "lowpass", "--csv", "-", "--send", "0", "lowpass", "0"});
  ASSERT_EQ(r.status, 0) << r.err;
  const Csv csv = parse_csv(r.out);
  // "off" designs a plain wire, fed sample by sample into the biquad's coefficient inlets.
  for (const auto& p : pairs(csv, "wire")) expect_pair(p, static_cast<double>(0.3f), "wire");
  // a0 = 1, b1 = -0.5 on a step: y = 1 + 0.5 y[n-1].
  const auto leaky = pairs(csv, "leaky");
  // The recurrence traced: 1, then 1 + 0.5 = 1.5, 1 + 0.75 = 1.75 and 1 + 0.875 = 1.875. Each is
  // exact in binary, so the comparison by bits leaves no room for rounding.
  const double want[] = {1.0, 1.5, 1.75, 1.875};
  ASSERT_EQ(leaky.size(), 4u);
  for (int i = 0; i < 4; ++i) expect_pair(leaky[i], want[i], "leaky " + std::to_string(i));
  // A lowpass at 0 Hz is exactly (0, 0, 0, -2, 1).
  const double coefficients[] = {0, 0, 0, -2, 1};
  // Each coefficient is a pair on two neighbouring outlets, 2k for the plain half and 2k + 1 for
  // the hires half. For k = 3 these are outlets 6 and 7, which together must give -2.
  for (int k = 0; k < 5; ++k) {
    const std::vector<float> plain = csv.floats("lowpass:" + std::to_string(2 * k));
    const std::vector<float> hires = csv.floats("lowpass:" + std::to_string(2 * k + 1));
    ASSERT_EQ(plain.size(), 4u);
    for (size_t i = 0; i < plain.size(); ++i)
      expect_pair({plain[i], hires[i]}, coefficients[k], "coefficient " + std::to_string(k));
  }
}

}  // namespace

namespace {

// buffer~ tbl read by dp.index~ at frames 0, 1, 2, ... (dp.count~ counts them).
std::string buffer_patch() {
  // The name tbl in the text of both boxes is what ties the reader to the buffer; no patchline
  // does. Both outlets of the counter are connected, so the index arrives as a full pair.
  return R"({"patcher": {"boxes": [)" + box("tbl", "buffer~ tbl") + ", " +
         box("frames", "dp.count~ 0 0 1") + ", " + box("read", "dp.index~ tbl") +
         R"(], "lines": [)" + line("frames", 0, "read", 0) + ", " + line("frames", 1, "read", 1) +
         "]}}";
}

TEST_F(Dphost, LoadAndSaveReplaceAndWriteBuffersThroughSoundFiles) {
  REQUIRE_PLUGINS("dp.count~", "dp.index~");
  const std::string patch = patch_file("buffer.maxpat", buffer_patch());
  const std::string table = DP_SOURCE_DIR "/examples/wavetable.wav";
  const std::string saved = file("saved.wav").string();
  const Outcome first = run({"render", patch, "--duration", "64", "--load", "tbl=" + table,
                             "--save", "tbl=" + saved, "--record", "read", "--csv", "-"});
  ASSERT_EQ(first.status, 0) << first.err;
  const std::vector<float> loaded = parse_csv(first.out).floats("read:0");
  ASSERT_EQ(loaded.size(), 64u);
  // Without this check the comparison further down could pass on silence: a load that did nothing
  // would give zeros in both renders, and zeros are equal.
  EXPECT_NE(loaded[10], 0.0f) << "the table's frames are read";

  // What was saved reads back to the same samples.
  const Outcome second = run({"render", patch, "--duration", "64", "--load", "tbl=" + saved,
                              "--record", "read", "--csv", "-"});
  ASSERT_EQ(second.status, 0) << second.err;
  const std::vector<float> again = parse_csv(second.out).floats("read:0");
  ASSERT_EQ(again.size(), 64u);
  // Compared by bits, so the way out to a file and back in again may not change a sample at all.
  for (size_t i = 0; i < 64; ++i) EXPECT_EQ(bits(again[i]), bits(loaded[i])) << "frame " << i;

  // An option that is not of the form NAME=FILE, or has nothing before the equals sign, is a usage
  // error and gives 2. A well-formed one that names a missing buffer or an unreadable file gives
  // 1.
  struct Bad {
    std::vector<std::string> options;
    int status;
    std::string says;
  } bad[] = {
      {{"--load", "tbl"}, 2, "--load needs a buffer name and a file: --load NAME=FILE"},
      {{"--save", "=x.wav"}, 2, "--save needs a buffer name and a file"},
      {{"--load", "nosuch=" + table}, 1, "there is no buffer~ nosuch"},
      {{"--save", "nosuch=" + saved}, 1, "the patch has no buffer~ nosuch"},
      {{"--load", "tbl=" + file("missing.wav").string()}, 1, "missing.wav: cannot be read"},
  };
  for (const Bad& b : bad) {
    std::vector<std::string> arguments = {"render", patch, "--duration", "64"};
    arguments.insert(arguments.end(), b.options.begin(), b.options.end());
    const Outcome r = run(arguments);
    EXPECT_EQ(r.status, b.status) << b.options[1] << ": " << r.err;
    EXPECT_NE(r.err.find(b.says), std::string::npos) << r.err;
  }
}

TEST_F(Dphost, DblclickStandsForADoubleClickOnTheBox) {
  REQUIRE_PLUGINS("dp.count~", "dp.index~");
  const std::string patch = patch_file("buffer.maxpat", buffer_patch());
  const Outcome r =
      run({"render", patch, "--duration", "64", "--load",
           "tbl=" DP_SOURCE_DIR "/examples/wavetable.wav", "--send", "0", "read", "dblclick"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The description gives the 2048 frames of the loaded file, so the test also shows that --load
  // is done before a send at time 0 arrives.
  EXPECT_NE(r.err.find("buffer~ tbl: 2048 frames, 1 channel, 44100 Hz"), std::string::npos)
      << "dp.index~ forwards the double-click to its buffer, which describes itself: " << r.err;
}

// Found by fuzz/patch_fuzz: the JSON library refuses a number beyond the double range with an
// error of its own kind, which ended dphost with an uncaught exception.
TEST_F(Dphost, ANumberBeyondTheDoubleRangeMakesThePatchUnusable) {
  // 1e400 is a valid number in JSON's grammar, but the largest double is about 1.8e308. The
  // refusal must come out as the usual single line with status 1, like any other patch that cannot
  // be parsed.
  const std::string path =
      patch_file("huge.maxpat", R"({"patcher": {"rect": [0, 0, 1e400, 10], "boxes": []}})");
  const Outcome r = run({"render", path, "--duration", "64"});
  expect_one_error_line(r, 1, {path + ": not a JSON patch", "number overflow", "1e400"},
                        "a number beyond the double range");
}

}  // namespace

// ---- patches as the real host saves them --------------------------------------------------------

namespace {

// Drops the header so that two renders can be compared although their boxes have different names.
// Two empty results would compare equal, so check the status or the number of rows as well. The
// test for empty is needed because erasing begin() of an empty vector is undefined.
std::vector<std::string> rows_of(const std::string& csv) {
  std::vector<std::string> rows = lines_of(csv);
  if (!rows.empty()) rows.erase(rows.begin());  // the header names the columns differently
  return rows;
}

// The inlets and outlets of both subpatchers are saved out of their left-to-right order, so a
// numbering by file order would swap the halves of each pair.
// A box id may be a whole number, in the box and in the lines; a varname may hold "/", and
// --record and --send still name it, at the top and inside a subpatcher.
TEST_F(Dphost, NumericIdsAndVarnamesWithSlashesNameTheirBoxes) {
  const std::string path = patch_file("names.maxpat", R"({"patcher": {"boxes": [
    {"box": {"id": 1, "maxclass": "newobj", "text": "sig~ 0.5", "varname": "osc/1"}},
    {"box": {"id": 2, "maxclass": "newobj", "text": "sig~"}},
    {"box": {"id": "v", "maxclass": "newobj", "text": "p voice", "patcher": {"boxes": [
      {"box": {"id": 7, "maxclass": "newobj", "text": "sig~ 0.25", "varname": "a/b"}}]}}}],
    "lines": [{"patchline": {"source": [1, 0], "destination": [2, 0]}}]}})");
  const Outcome r = run({"render", path, "--duration", "2", "--send", "0", "v/a/b", "0.75",
                         "--record", "osc/1", "--record", "2", "--record", "v/a/b", "--record",
                         "v/7", "--csv", "-"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Columns v/a/b and v/7 are one box, named by varname and by id, so the 0.75 sent to the first
  // shows in both in place of its 0.25. Box 2 repeats the 0.5 of box 1, which proves that the
  // patchline with number ids connected them.
  EXPECT_EQ(r.out, "frame,osc/1:0,2:0,v/a/b:0,v/7:0\n0,0.5,0.5,0.75,0.75\n1,0.5,0.5,0.75,0.75\n");
  const std::string bad = patch_file("bad.maxpat", patch_json(R"({"box": {"id": 1.5,
      "maxclass": "newobj", "text": "sig~"}})"));
  expect_one_error_line(run({"render", bad}), 1, {"has no \"id\" text or whole number"}, "1.5");
}

TEST_F(Dphost, SubpatchersFlattenToTheFlatPatchBitForBit) {
  REQUIRE_PLUGINS("dp.phasor~", "dp.times~", "dp.minus~");
  const std::string sub_wav = file("sub.wav").string(), flat_wav = file("flat.wav").string();
  // The last --record goes by ids where the first goes by varnames, and the flat patch answers it
  // with out:0. The rows can only match if both spellings lead to the same box.
  const Outcome sub = run({"render",
                           patches + "subpatchers.maxpat",
                           "--vs",
                           "16",
                           "--duration",
                           "300",
                           "--record",
                           "shaper/gain/out",
                           "--record",
                           "shaper/centred",
                           "--record",
                           "obj-2/obj-14/obj-3:0",
                           "--send",
                           "100",
                           "shaper/doubled:2",
                           "3",
                           "--csv",
                           "-",
                           "--out",
                           sub_wav});
  const Outcome flat = run({"render",     patches + "subpatchers_flat.maxpat",
                            "--vs",       "16",
                            "--duration", "300",
                            "--record",   "out",
                            "--record",   "centred",
                            "--record",   "out:0",
                            "--send",     "100",
                            "doubled:2",  "3",
                            "--csv",      "-",
                            "--out",      flat_wav});
  ASSERT_EQ(sub.status, 0) << sub.err;
  ASSERT_EQ(flat.status, 0) << flat.err;
  EXPECT_EQ(lines_of(sub.out)[0],
            "frame,shaper/gain/out:0,shaper/gain/out:1,shaper/centred:0,shaper/centred:1,"
            "obj-2/obj-14/obj-3:0");
  const std::vector<std::string> rows = rows_of(sub.out);
  ASSERT_EQ(rows.size(), 300u);
  // Pins the first frame to known numbers. Comparing the two renders alone would also pass if both
  // were wrong in the same way.
  EXPECT_EQ(rows[0].rfind("0,-0.19800454,5.6833906e-09,", 0), 0u) << rows[0];
  EXPECT_EQ(rows, rows_of(flat.out));
  Wav sub_sound, flat_sound;
  ASSERT_TRUE(read_wav(read_file(sub_wav), &sub_sound));
  ASSERT_TRUE(read_wav(read_file(flat_wav), &flat_sound));
  EXPECT_EQ(sub_sound.samples, flat_sound.samples);
  // The send reached the box inside: from the vector at frame 112 on, and not before.
  const std::vector<std::string> unsent =
      rows_of(run({"render", patches + "subpatchers.maxpat", "--vs", "16", "--duration", "300",
                   "--record", "shaper/gain/out", "--record", "shaper/centred", "--record",
                   "obj-2/obj-14/obj-3:0", "--csv", "-"})
                  .out);
  ASSERT_EQ(unsent.size(), 300u);
  // Time 100 is 6.25 vectors of 16, so the send lands at 7 times 16, or frame 112. Held against a
  // render without it, frame 111 must be the same and frame 112 must differ.
  EXPECT_EQ(unsent[111], rows[111]);
  EXPECT_NE(unsent[112], rows[112]);

  // A subpatcher is no object: only the boxes inside it are.
  const std::string p = patches + "subpatchers.maxpat";
  // A subpatcher is known by its own box, yet cannot be recorded itself, and the message says so
  // instead of claiming that there is no such box. All of these are found from the command line's
  // names, hence status 2.
  const std::pair<std::vector<std::string>, std::string> errors[] = {
      {{"--record", "shaper", "--csv", "-"}, "box obj-2 \"p shaper\" is not an object"},
      {{"--record", "shaper/nosuch", "--csv", "-"}, "no box shaper/nosuch"},
      {{"--send", "0", "phase/doubled", "1"}, "no box phase/doubled"},
  };
  for (const auto& [options, says] : errors) {
    std::vector<std::string> arguments = {"render", p};
    arguments.insert(arguments.end(), options.begin(), options.end());
    expect_one_error_line(run(arguments), 2, {says}, options[1]);
  }
}

TEST_F(Dphost, MessagePlumbingRunsOnTheLogicalClock) {
  const std::string wav_file = file("out.wav").string();
  // One sample a millisecond and a vector a sample, so that clock times are frames.
  const Outcome r = run({"render",     patches + "messages.maxpat",
                         "--sr",       "1000",
                         "--vs",       "1",
                         "--duration", "10",
                         "--record",   "levelsig",
                         "--record",   "blink",
                         "--record",   "late",
                         "--csv",      "-",
                         "--out",      wav_file,
                         "--send",     "0",
                         "broadcast",  "bang",
                         "--send",     "0",
                         "trig",       "foo 2",
                         "--send",     "5",
                         "level",      "set 1.5",
                         "--send",     "7",
                         "level",      "bang",
                         "--send",     "0",
                         "kept",       "bang"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The order is part of the test. What the patch sends at load comes first, then the sends at
  // time 0 in command-line order: broadcast, trig, kept. The sends to level at 5 and 7 print
  // nothing and show up in the CSV instead.
  EXPECT_EQ(r.err_lines(), (std::vector<std::string>{
                               // The number box's initial value, sent at load through s and r.
                               "got: 7",
                               // The message box's semicolons, to two names.
                               "got: 3.5", "got: 4", "btn: bang",
                               // trigger, right to left: the constants, a, s, l, i, f, b.
                               "t: clear", "t: 9", "t: foo 2", "t: symbol foo", "t: foo 2", "t: 0",
                               "t: 0", "t: bang",
                               // The number box set a message box's text through its right
                               // inlet at load.
                               "kept: 7"}));
  // At 1000 Hz frame n is n ms. The level is stored as 1.5 at frame 5 but stays at 2 until the
  // bang at 7. The toggle turns on at 0, off at 3, on at 6 and off at 9.
  const Csv csv = parse_csv(r.out);
  // loadmess 2.5 into a flonum whose range ends at 2; "set" stores without sending.
  EXPECT_EQ(csv.floats("levelsig:0"), (std::vector<float>{2, 2, 2, 2, 2, 2, 2, 1.5f, 1.5f, 1.5f}));
  // metro 3 @active 1 flips a toggle at 0, 3, 6 and 9 ms, each after the vector ending then.
  EXPECT_EQ(csv.floats("blink:0"), (std::vector<float>{1, 1, 1, 0, 0, 0, 1, 1, 1, 0}));
  // del 5, banged at load.
  EXPECT_EQ(csv.floats("late:0"), (std::vector<float>{0, 0, 0, 0, 0, 1, 1, 1, 1, 1}));
  // ezdac~ is channels 1 and 2; the number~ display adds silence to channel 2.
  Wav wav;
  ASSERT_TRUE(read_wav(read_file(wav_file), &wav));
  ASSERT_EQ(wav.channels, 2);
  ASSERT_EQ(wav.samples.size(), 20u);
  for (int frame = 0; frame < 10; ++frame) {
    // Both channels must equal the recorded signal exactly. A display that passed anything but
    // silence to channel 2 would make the second comparison fail.
    EXPECT_EQ(wav.samples[frame * 2], csv.floats("levelsig:0")[frame]);
    EXPECT_EQ(wav.samples[frame * 2 + 1], csv.floats("levelsig:0")[frame]);
  }
}

TEST_F(Dphost, InterfaceBoxesStoreAndSendAsTheHostsDo) {
  const std::string path = patch_file(
      "interface.maxpat",
      patch_json(
          R"({"box": {"id": "n", "maxclass": "number", "minimum": -2, "maximum": 10}},)" +
              box("tg", "", "toggle") + "," + box("b", "", "button") + "," + box("pn", "print n") +
              "," + box("pt", "print tg") + "," + box("pb", "print b"),
          line("n", 0, "pn", 0) + "," + line("tg", 0, "pt", 0) + "," + line("b", 0, "pb", 0)));
  // Eleven sends give nine lines, as the two with "set" print nothing. The number box prints 3 for
  // 3.7, -2 for -9, and after the silent set 42 a bang prints the clamped 10. The toggle goes 1,
  // 0, is silently set to nonzero, then a bang gives 0 and -0.5 gives 1.
  const std::vector<std::pair<std::string, std::string>> sends = {
      {"n", "3.7"},   {"n", "-9"},       {"n", "set 42"},         {"n", "bang"},
      {"tg", "5"},    {"tg", "bang"},    {"tg", "set 7"},         {"tg", "bang"},
      {"tg", "-0.5"}, {"b", "list 1 2"}, {"b", "anything at all"}};
  std::vector<std::string> arguments = {"render", path, "--duration", "1"};
  for (const auto& [to, message] : sends)
    arguments.insert(arguments.end(), {"--send", "0", to, message});
  const Outcome r = run(arguments);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err_lines(),
            (std::vector<std::string>{// number: truncated, then clamped to its range
                                      "n: 3", "n: -2", "n: 10",
                                      // toggle: 1 for nonzero, bang flips, set stores
                                      "tg: 1", "tg: 0", "tg: 0", "tg: 1",
                                      // button: a bang for anything
                                      "b: bang", "b: bang"}));
}

TEST_F(Dphost, DelayStartsAgainStopsAndTakesItsTime) {
  const std::string path = patch_file(
      "delay.maxpat",
      patch_json(box("d", "del 5") + "," + box("one", "1", "message") + "," + box("late", "sig~"),
                 line("d", 0, "one", 0) + "," + line("one", 0, "late", 0)));
  struct Case {
    std::vector<std::string> sends;  // time, box, message, ...
    int first_frame;                 // where the bang's 1 shows, -1 for never
  };
  // The expected frame is the time of the last start plus the delay: started at 0 and again at 3
  // gives 3 + 5 = 8; stopped at 2 and started at 4 gives 9. The render lasts 12 frames, longer
  // than any of these, so -1 really means that no bang came.
  const Case cases[] = {
      {{"0", "d", "bang"}, 5},
      {{"0", "d", "bang", "3", "d", "bang"}, 8},  // a bang while pending starts the time again
      {{"0", "d", "bang", "2", "d", "stop"}, -1},
      {{"0", "d", "bang", "2", "d", "stop", "4", "d", "bang"}, 9},
      {{"0", "d", "7"}, 7},                      // a number sets the time and starts
      {{"0", "d:1", "2", "1", "d", "bang"}, 3},  // the right inlet sets the time only
      {{"0", "d:1", "2"}, -1},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {"render",     path, "--sr",     "1000", "--vs",  "1",
                                          "--duration", "12", "--record", "late", "--csv", "-"};
    std::string label;
    // Takes the sends three at a time. The condition looks at k + 2, so each of the three reads
    // stays inside the vector, even if a case were left with an incomplete group.
    for (size_t k = 0; k + 2 < c.sends.size(); k += 3) {
      arguments.insert(arguments.end(), {"--send", c.sends[k], c.sends[k + 1], c.sends[k + 2]});
      label += c.sends[k] + " " + c.sends[k + 1] + " " + c.sends[k + 2] + "; ";
    }
    const Outcome r = run(arguments);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(first_frame_with(parse_csv(r.out), "late:0", 1.0f), c.first_frame) << label;
  }
}

TEST_F(Dphost, MetroKeepsToItsLogicalTimes) {
  const std::string path = patch_file(
      "metro.maxpat", patch_json(box("m", "metro 3 @active 1") + "," + box("p", "print tick"),
                                 line("m", 0, "p", 0)));
  struct Case {
    std::vector<std::string> options;
    size_t bangs;
  };
  // Vectors of 4 ms: the bangs of 0, 3, 6, 9, 12 and 15 ms run at 0, 4, 8, 12, 12 and 16 ms,
  // two at once where two are due; a metro that counted from each late run would bang 5 times.
  const Case cases[] = {
      {{}, 6},
      {{"--send", "0", "m:1", "5"}, 4},  // 0, 3, then 8 and 13: from the next bang on
      {{"--send", "8", "m", "stop"}, 3},
      {{"--send", "8", "m", "0", "--send", "10", "m", "1"}, 5},  // 0, 3, 6, then 12 and 15
  };
  // Stopping at 8 still leaves 3 bangs: the one of 6 ms runs at the vector at 8, before the send
  // due there. Starting at 10 waits for the vector at 12, which gives 12 and 15 after the earlier
  // 0, 3 and 6.
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {"render", path, "--sr",       "1000",
                                          "--vs",   "4",  "--duration", "16"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const Outcome r = run(arguments);
    ASSERT_EQ(r.status, 0) << r.err;
    // The expected output is the same line repeated, so an extra, missing or differently worded
    // line fails. The first case has no options, and the test for empty keeps the label from
    // reading past its end.
    EXPECT_EQ(r.err_lines(), std::vector<std::string>(c.bangs, "tick: bang"))
        << (c.options.empty() ? "" : c.options[2] + " " + c.options[3]);
  }
}

std::string sub_json(const std::string& id, const std::string& text, const std::string& boxes,
                     const std::string& lines = "") {
  // Makes a box that holds a patcher of its own. The result is a box like any other, so it can be
  // passed in again as boxes to nest subpatchers to any depth. As in box(), nothing is escaped.
  return R"({"box": {"id": ")" + id + R"(", "maxclass": "newobj", "text": ")" + text +
         R"(", "patcher": {"boxes": [)" + boxes + R"(], "lines": [)" + lines + "]}}}";
}

// "b12": written without string concatenation, which GCC 12 warns about wrongly in a loop.
std::string numbered(char prefix, int k) {
  // Large enough for one letter, the longest int with its sign (11 characters) and the ending
  // zero. snprintf would cut the text rather than write past the end.
  char text[16];
  std::snprintf(text, sizeof text, "%c%d", prefix, k);
  return text;
}

std::string port(const std::string& id, const std::string& maxclass, int x) {
  // Sets a position because the ports of a subpatcher are numbered from left to right. Where there
  // are two inlets, the one with the smaller x is inlet 0, whatever its place in the file.
  return R"({"box": {"id": ")" + id + R"(", "maxclass": ")" + maxclass +
         R"(", "patching_rect": [)" + std::to_string(x) + ", 10, 30, 30]}}";
}

TEST_F(Dphost, SubpatcherInletsAndOutletsCarryMessagesAndSignals) {
  // Messages in and out of a subpatcher, signals sent by name from inside one, and a signal
  // through an embedded bpatcher whose ports are object boxes.
  const std::string embedded =
      R"({"box": {"id": "e", "maxclass": "bpatcher", "embed": 1, "patcher": {"boxes": [)" +
      box("i", "inlet~") + "," + box("o", "outlet~") + R"(], "lines": [)" + line("i", 0, "o", 0) +
      "]}}}";
  const std::string inner = port("in", "inlet", 10) + "," + port("out", "outlet", 10) + "," +
                            box("p", "print in") + "," + box("lb", "loadbang") + "," +
                            box("half", "sig~ 0.5") + "," + box("tx", "send~ a");
  const std::string path = patch_file(
      "ports.maxpat",
      patch_json(box("go", "loadbang") + "," +
                     sub_json("s", "p s", inner,
                              line("in", 0, "p", 0) + "," + line("lb", 0, "out", 0) + "," +
                                  line("half", 0, "tx", 0)) +
                     "," + box("o", "print out") + "," + box("quarter", "sig~ 0.25") + "," +
                     box("tx", "send~ a") + "," + box("tx2", "send~ a") + "," +
                     box("rx", "receive~ a") + "," + box("none", "receive~ b") + "," + embedded +
                     "," + box("thru", "sig~"),
                 line("go", 0, "s", 0) + "," + line("s", 0, "o", 0) + "," +
                     line("quarter", 0, "tx", 0) + "," + line("quarter", 0, "tx2", 0) + "," +
                     line("quarter", 0, "e", 0) + "," + line("e", 0, "thru", 0)));
  // One vector of 4 is the whole render. A send~ that reached its receive~ a vector late would
  // show nothing but zeros here.
  const Outcome r = run({"render", path, "--vs", "4", "--duration", "4", "--record", "rx",
                         "--record", "none", "--record", "thru", "--csv", "-"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The subpatcher's loadbang fires before the one of the patch holding it.
  EXPECT_EQ(r.err_lines(), (std::vector<std::string>{"out: bang", "in: bang"}));
  // Every send~ box of the name adds up at the receive~, in the same vector, one outlet into
  // two of them twice.
  const Csv csv = parse_csv(r.out);
  // Two outer send~ boxes carry 0.25 each and the one in the subpatcher 0.5, which adds up to 1. A
  // sender left out, or counted once for two, would give 0.75 or 0.5. The receive~ of a name
  // nobody sends to is silent.
  EXPECT_EQ(csv.floats("rx:0"), std::vector<float>(4, 1.0f));
  EXPECT_EQ(csv.floats("none:0"), std::vector<float>(4, 0.0f));
  EXPECT_EQ(csv.floats("thru:0"), std::vector<float>(4, 0.25f));
}

std::string box_at(const std::string& id, const std::string& text, int x) {
  // Like box(), but with a place. The height is the same for all, so x alone decides the order in
  // which the boxes receive.
  return R"({"box": {"id": ")" + id + R"(", "maxclass": "newobj", "text": ")" + text +
         R"(", "patching_rect": [)" + std::to_string(x) + ", 100, 60, 22]}}";
}

TEST_F(Dphost, MessagesFromOneOutletGoRightToLeft) {
  // Saved in another order than their positions; the subpatcher's own lines as well.
  const std::string inner = port("in", "inlet", 10) + "," + box_at("d", "print d", 50) + "," +
                            box_at("e", "print e", 250);
  const std::string path = patch_file(
      "order.maxpat",
      patch_json(box_at("go", "loadbang", 0) + "," + box_at("a", "print a", 10) + "," +
                     box_at("b", "print b", 300) + "," + box_at("c", "print c", 150) + "," +
                     R"({"box": {"id": "s", "maxclass": "newobj", "text": "p s",
                                 "patching_rect": [200, 100, 40, 22], "patcher": {"boxes": [)" +
                     inner + R"(], "lines": [)" + line("in", 0, "d", 0) + "," +
                     line("in", 0, "e", 0) + "]}}}," + box_at("f", "print f", 100),
                 line("go", 0, "a", 0) + "," + line("go", 0, "b", 0) + "," + line("go", 0, "c", 0) +
                     "," + line("go", 0, "s", 0) + "," + line("go", 0, "f", 0)));
  const Outcome r = run({"render", path, "--duration", "1"});
  ASSERT_EQ(r.status, 0) << r.err;
  // By x the receivers are b 300, the subpatcher 200, c 150, f 100 and a 10. The subpatcher takes
  // its turn as a whole, and inside it e at 250 goes before d at 50. Positions are not mixed
  // between levels: d still comes before c, although 50 is left of 150.
  EXPECT_EQ(r.err_lines(), (std::vector<std::string>{"b: bang", "e: bang", "d: bang", "c: bang",
                                                     "f: bang", "a: bang"}));
}

TEST_F(Dphost, SubpatcherAndBusErrorsNameThePatchline) {
  // A subpatcher's contents shared by several cases. Its inlets both lie to the left of each other
  // in a known order, so i1 is inlet 0 and i2 is inlet 1. The sig~ can take a signal and the print
  // cannot, which the cases play off against each other.
  const std::string two_inlets = port("i1", "inlet", 10) + "," + port("i2", "inlet", 50) + "," +
                                 port("o", "outlet", 10) + "," + box("m", "print") + "," +
                                 box("add", "sig~");
  const std::string lines =
      line("i1", 0, "add", 0) + "," + line("i2", 0, "add", 0) + "," + line("i1", 0, "m", 0);
  std::string deep = box("x", "sig~");
  // Wraps the patch 33 times, one more than the 32 levels allowed. The innermost subpatcher is s0
  // and the outermost s32.
  for (int k = 0; k < 33; ++k) deep = sub_json(numbered('s', k), "p", deep);
  struct Case {
    const char* label;
    std::string json;
    std::vector<std::string> says;
  };
  // In the cases of a double connection, no two patchlines are the same as written. Lines from a
  // to s inlets 0 and 1 become one connection only after the subpatcher is flattened, because i1
  // and i2 lead to the same inlet. The error names patchline 2, the one that repeats it.
  const Case cases[] = {
      {"no such inlet",
       patch_json(box("a", "sig~") + "," + sub_json("s", "p s", two_inlets, lines),
                  line("a", 0, "s", 2)),
       {"patchline 1 (a outlet 0 to s inlet 2)", "box s \"p s\" has no inlet 2",
        "its inlets are 0 to 1"}},
      {"from an outlet box",
       patch_json(sub_json("s", "p s", two_inlets, line("o", 0, "m", 0))),
       {"patchline 1 of subpatcher s/", "box s/o (outlet) has no outlets"}},
      {"a signal through an inlet to a message inlet",
       patch_json(box("a", "sig~") + "," + sub_json("s", "p s", two_inlets, line("i1", 0, "m", 0)),
                  line("a", 0, "s", 0)),
       {"through subpatcher inlets and outlets to box s/m \"print\" inlet 0", "sends a signal"}},
      {"one outlet to one inlet twice",
       patch_json(box("a", "sig~") + "," +
                      sub_json("s", "p s", two_inlets,
                               line("i1", 0, "add", 0) + "," + line("i2", 0, "add", 0)),
                  line("a", 0, "s", 0) + "," + line("a", 0, "s", 1)),
       {"patchline 2 (a outlet 0 to s inlet 1)", "already connected"}},
      {"one outlet to one inlet twice through one inner subpatcher",
       patch_json(
           box("a", "sig~") + "," +
               sub_json("s", "p s",
                        two_inlets + "," +
                            sub_json("t", "p t", port("ti", "inlet", 10) + "," + box("y", "sig~"),
                                     line("ti", 0, "y", 0)),
                        line("i1", 0, "t", 0) + "," + line("i2", 0, "t", 0)),
           line("a", 0, "s", 0) + "," + line("a", 0, "s", 1)),
       {"patchline 2 (a outlet 0 to s inlet 1)", "to box s/t/y \"sig~\" inlet 0",
        "already connected"}},
      {"a loop through send~ and receive~",
       patch_json(box("rx", "receive~ a") + "," + box("tx", "send~ a"), line("rx", 0, "tx", 0)),
       {"signal chain cannot be built", "loop"}},
      {"subpatchers too deep", patch_json(deep), {"subpatchers nested more than 32 deep"}},
  };
  for (const Case& c : cases) {
    const std::string path = patch_file("bad.maxpat", c.json);
    std::vector<std::string> says = c.says;
    says.push_back(path + ": ");
    expect_one_error_line(run({"render", path}), 1, says, c.label);
  }
}

TEST_F(Dphost, EveryUnsupportedBoxIsListedInOneError) {
  const std::string inner = box("a", "delay~ 0.5") + "," + box("b", "sig~") + "," +
                            sub_json("deeper", "p deeper", box("c", "nosuch~ 3"));
  const std::string path = patch_file(
      "far.maxpat",
      patch_json(box("obj-1", "tapin~ 440") + "," + box("obj-2", "", "toggle") + "," +
                 box("obj-3", "", "live.dial") + "," + sub_json("obj-4", "p inner", inner) + "," +
                 R"({"box": {"id": "obj-5", "maxclass": "bpatcher", "name": "other.maxpat"}},)" +
                 box("obj-6", "p lost") + "," +
                 R"({"box": {"id": "obj-7", "maxclass": "newobj", "text": "gen~",
                             "patcher": {"boxes": [], "classnamespace": "dsp.gen"}}})"));
  const std::string out = file("never.wav").string();
  const Outcome r = run({"render", path, "--out", out});
  // The seven are obj-1, obj-3, obj-5, obj-6, obj-7, obj-4/a and obj-4/deeper/c. The subpatcher
  // boxes obj-4 and deeper do not count themselves; only what they hold is looked at.
  expect_one_error_line(
      r, 1,
      {path + ": 7 boxes of classes dphost does not have (not supported): ",
       "box obj-1 \"tapin~ 440\" (no plug-in tapin~.mxl on the search path); ",
       "box obj-3 (live.dial); ", "box obj-5 (bpatcher) (its file other.maxpat is not beside the patch or on the search path); ",
       "box obj-6 \"p lost\" (a subpatcher box without its patcher); ",
       "box obj-7 \"gen~\" (no plug-in gen~.mxl on the search path)",
       "box obj-4/a \"delay~ 0.5\" (no plug-in delay~.mxl on the search path)",
       "box obj-4/deeper/c \"nosuch~ 3\""},
      "unsupported boxes");
  EXPECT_EQ(r.err.find("toggle"), std::string::npos) << "a toggle is supported";
  EXPECT_EQ(r.err.find("obj-4/b"), std::string::npos) << "sig~ is supported";
  EXPECT_FALSE(fs::exists(out));
}

TEST_F(Dphost, TheReaderRefusesWhatIsBeyondItsLimits) {
  std::string many_boxes;
  // The loop includes 250000, which makes 250001 boxes, one more than the limit. The comma goes in
  // front of each box but the first, as the JSON array needs.
  for (int k = 0; k <= 250000; ++k) {
    if (k) many_boxes += ',';
    many_boxes += box(numbered('b', k), "", "comment");
  }
  struct Case {
    const char* label;
    std::string file;
    std::string says;
  };
  // The files are written while this table is built, so all of them exist before the first run.
  // /dev/zero never ends, so the reader has to stop by counting what it has read. The text of
  // 65537 bytes is one over its limit, and the 600 brackets are well over 512.
  const Case cases[] = {
      {"a file without an end", "/dev/zero", "/dev/zero: larger than 64 MB, the most dphost reads"},
      {"brackets too deep", patch_file("deep.maxpat", std::string(600, '[')),
       "brackets nested more than 512 deep"},
      {"a box's text too long",
       patch_file("long.maxpat", patch_json(box("m", std::string(65537, 'x'), "message"))),
       "box m: its \"text\" is longer than 65536 bytes"},
      {"too many boxes", patch_file("many.maxpat", patch_json(many_boxes)),
       "more than 250000 boxes, the most dphost reads"},
  };
  for (const Case& c : cases) expect_one_error_line(run({"render", c.file}), 1, {c.says}, c.label);
}

TEST_F(Dphost, TheNewHostClassesAreListedAndDescribed) {
  const char* const names[] = {
      "flonum", "number",        "toggle",      "button",      "ezdac~", "number~",  "scope~",
      "meter~", "spectroscope~", "live.meter~", "live.scope~", "send",   "s",        "receive",
      "r",      "send~",         "receive~",    "trigger",     "t",      "loadmess", "delay",
      "del",    "metro",         "qmetro",      "prepend",     "append", "select",   "sel",
      "route",  "+",             "-",           "*",           "/",      "pack",     "pak",
      "unpack", "gate",          "counter",     "scale",       "*~",     "+~",       "-~",
      "/~",     "cycle~",        "phasor~",     "line~",       "noise~", "selector~", "gate~",
      "gain~",  "slider",        "umenu",       "textbutton",  "attrui", "key",      "thispatcher"};
  const Outcome list = run({"list"});
  ASSERT_EQ(list.status, 0) << list.err;
  const std::vector<std::string> listed = lines_of(list.out);
  EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end()));
  for (const char* name : names) {
    // The list marks the host's own classes, so the whole line with "(host class)" is looked for.
    // A plug-in that happened to have the same name would be listed without the mark and would not
    // satisfy this.
    EXPECT_NE(std::find(listed.begin(), listed.end(), std::string(name) + " (host class)"),
              listed.end())
        << name;
    // Each name is asked for without arguments, so a class on this list must be describable that
    // way. One that needs a mode to have any outlets, such as zl, is checked separately below.
    const Outcome r = run({"info", name});
    EXPECT_EQ(r.status, 0) << name << ": " << r.err;
    EXPECT_EQ(r.out.rfind(name, 0), 0u) << r.out;
  }
  // zl has no mode of its own: it is described in one.
  const Outcome zl = run({"info", "zl slice 2"});
  EXPECT_EQ(zl.status, 0) << zl.err;
  EXPECT_NE(zl.out.find("outlets:\n  0  Result (zl slice)\n  1  Remainder (zl slice)\n"),
            std::string::npos)
      << zl.out;
  EXPECT_NE(run({"info", "t b f 3"})
                .out.find("outlets:\n  0  Outlet 0: b\n  1  Outlet 1: f\n"
                          "  2  Outlet 2: 3\n"),
            std::string::npos);
}

TEST_F(Dphost, TheSubpatcherExampleSoundsAsTheSawtoothExample) {
  REQUIRE_PLUGINS("dp.phasor~", "dp.times~", "dp.minus~");
  const std::string examples = DP_SOURCE_DIR "/examples/";
  const Outcome voice = run({"render", examples + "subpatcher_voice.maxpat", "--duration", "500",
                             "--record", "saw", "--record", "hires", "--csv", "-"});
  const Outcome saw = run({"render", examples + "sawtooth.maxpat", "--duration", "500", "--record",
                           "saw:0", "--record", "saw:1", "--csv", "-"});
  ASSERT_EQ(voice.status, 0) << voice.err;
  ASSERT_EQ(saw.status, 0) << saw.err;
  // The two patches name their outlets differently: here saw and hires are one column each, there
  // they are outlets 0 and 1 of one box. With the headers dropped, the text of all rows must
  // agree, hires half included.
  EXPECT_EQ(rows_of(voice.out), rows_of(saw.out));
}

}  // namespace
