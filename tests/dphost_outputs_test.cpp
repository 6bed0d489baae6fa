// What dphost does with the files it writes when something fails: a render that cannot start,
// a disk that fills, memory that runs out. The file that was there before stays as it was, no
// temporary file is left behind, and the failure is one line with exit status 1.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "harness.h"
#include "run_program.h"

namespace {

namespace fs = std::filesystem;
using dp::test::read_whole_file;
using dp::test::ProgramOutcome;

const std::string program = DP_BIN_DIR "/dphost";
const std::string examples = DP_SOURCE_DIR "/examples/";

std::string box(const std::string& id, const std::string& text) {
  return R"({"box": {"id": ")" + id + R"(", "maxclass": "newobj", "text": ")" + text + R"("}})";
}
std::string line(const std::string& from, int outlet, const std::string& to, int inlet) {
  return R"({"patchline": {"source": [")" + from + "\", " + std::to_string(outlet) +
         R"(], "destination": [")" + to + "\", " + std::to_string(inlet) + "]}}";
}
std::string patch_json(const std::vector<std::string>& boxes,
                       const std::vector<std::string>& lines = {}) {
  auto join = [](const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
    return text;
  };
  return R"({"patcher": {"boxes": [)" + join(boxes) + R"(], "lines": [)" + join(lines) + "]}}";
}

class DphostOutputs : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/dphost_outputs_XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    folder_ = name;
    fs::create_directory(folder_ / "io");
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Files the render reads and writes live in io/, apart from the captured output.
  std::string file(const std::string& name) const { return (folder_ / "io" / name).string(); }
  std::string write(const std::string& name, const std::string& text) const {
    std::ofstream(file(name), std::ios::binary) << text;
    return file(name);
  }
  ProgramOutcome dphost(const std::vector<std::string>& arguments) const {
    return dp::test::run_program(program, arguments, folder_);
  }
  // dphost started by a shell that first sets limits (ulimit arguments) for it.
  ProgramOutcome dphost_limited(const std::string& limits,
                                const std::vector<std::string>& arguments) const {
    std::vector<std::string> shell_arguments{"-c", limits + "; exec \"$0\" \"$@\"", program};
    shell_arguments.insert(shell_arguments.end(), arguments.begin(), arguments.end());
    return dp::test::run_program("/bin/sh", shell_arguments, folder_);
  }
  // The names in io/, so that a temporary file left behind shows.
  std::vector<std::string> io_files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_ / "io"))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  fs::path folder_;
};

// A patch of host classes only: a constant into channel 1, and a buffer~ named tbl.
std::string constant_patch() {
  return patch_json({box("tbl", "buffer~ tbl"), box("value", "sig~ 0.25"), box("out", "dac~ 1")},
                    {line("value", 0, "out", 0)});
}

void expect_one_line(const ProgramOutcome& r, int status, const std::string& says,
                     const std::string& label) {
  EXPECT_EQ(r.status, status) << label << ": " << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << label << ": " << r.err;
  EXPECT_NE(r.err.find(says), std::string::npos) << label << ": " << r.err;
}

TEST_F(DphostOutputs, ARenderThatCannotStartLeavesEveryOutputAsItWas) {
  const std::string patch = write("p.maxpat", constant_patch());
  const std::string wav = write("out.wav", "the user's sound file");
  const std::string csv = write("out.csv", "the user's table");
  const std::string saved = write("saved.wav", "the user's saved buffer");
  struct Case {
    std::vector<std::string> options;
    std::string says;
  } cases[] = {
      {{"--load", "tbl=" + file("missing.wav")}, "missing.wav: cannot be read"},
      {{"--load", "nosuch=" + examples + "sample.wav"}, "there is no buffer~ nosuch"},
      {{"--save", "nosuch=" + saved}, "the patch has no buffer~ nosuch"},
      {{"--load", "tbl=" + csv}, "out.csv: cannot be read"},
      // Written after the last vector, but checked before the first.
      {{"--plot", file("missing/plot.png")}, "missing/plot.png: cannot write the plot"},
      {{"--save", "tbl=" + file("missing/saved.wav")}, "missing/saved.wav: cannot be written"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {"render", patch, "--duration", "100",
                                          "--out",  wav,   "--record",   "value",
                                          "--csv",  csv,   "--save",     "tbl=" + saved};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const ProgramOutcome r = dphost(arguments);
    expect_one_line(r, 1, c.says, c.options[1]);
    EXPECT_EQ(read_whole_file(wav), "the user's sound file") << c.options[1];
    EXPECT_EQ(read_whole_file(csv), "the user's table") << c.options[1];
    EXPECT_EQ(read_whole_file(saved), "the user's saved buffer") << c.options[1];
  }
  EXPECT_EQ(io_files(), (std::vector<std::string>{"out.csv", "out.wav", "p.maxpat", "saved.wav"}));
}

// Stopped from outside (Ctrl-C, SIGTERM as timeout sends it, a hang-up) part way through a
// long render: the signal ends dphost with one line, every target is as it was, and no
// temporary file is left behind.
TEST_F(DphostOutputs, AStopSignalLeavesNoTemporaryFileBehind) {
  const std::string patch = write("p.maxpat", constant_patch());
  for (int number : {SIGTERM, SIGINT, SIGHUP}) {
    const std::string wav = write("out.wav", "the earlier sound file");
    const std::string csv = write("out.csv", "the earlier table");
    const std::string saved = write("saved.wav", "the earlier buffer");
    const std::string err = (folder_ / "stderr").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::vector<std::string> arguments = {
        program, "render", patch,     "--duration", "100000s", "--out", wav,
        "--record", "value", "--csv", csv,  "--save",  "tbl=" + saved, "--plot", file("p.png")};
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // Once the temporary files exist, the render is under way.
    for (int wait = 0; wait < 1000 && io_files().size() < 8; ++wait) usleep(10000);
    ASSERT_EQ(io_files().size(), 8u) << "the render did not begin its four outputs";
    kill(pid, number);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == number) << number;
    const std::string said = read_whole_file(err);
    EXPECT_EQ(said.rfind("dphost: stopped by SIG", 0), 0u) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(read_whole_file(wav), "the earlier sound file");
    EXPECT_EQ(read_whole_file(csv), "the earlier table");
    EXPECT_EQ(read_whole_file(saved), "the earlier buffer");
    EXPECT_EQ(io_files(),
              (std::vector<std::string>{"out.csv", "out.wav", "p.maxpat", "saved.wav"}))
        << number;
  }
}

// A CSV on standard output whose reader goes away (| head -2) ends the render at once with one
// line and status 1; the other outputs stay as they were.
TEST_F(DphostOutputs, ABrokenPipeEndsTheRenderWithOneLine) {
  const std::string patch = write("p.maxpat", constant_patch());
  const std::string wav = write("out.wav", "the earlier sound file");
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  close(pipe_ends[0]);
  const std::string err = (folder_ / "stderr").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const std::vector<std::string> arguments = {program, "render", patch,   "--duration", "100000s",
                                              "--out", wav,      "--record", "value", "--csv", "-"};
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid;
  ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_ends[1]);
  int status = 0;
  waitpid(pid, &status, 0);  // at once, not after 100000 s
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  const std::string said = read_whole_file(err);
  EXPECT_EQ(said, "dphost: -: the CSV could not be written completely: the reader of the pipe "
                  "closed it (broken pipe)\n");
  EXPECT_EQ(read_whole_file(wav), "the earlier sound file");
  EXPECT_EQ(io_files(), (std::vector<std::string>{"out.wav", "p.maxpat"}));
}

// A patch may write a buffer~ to any file its user can write; --no-patch-writes refuses every
// such write with a console line, while the command line's own --save still writes.
TEST_F(DphostOutputs, NoPatchWritesRefusesWhatThePatchAsksToWrite) {
  const std::string target = write("victim.wav", "the user's file");
  const std::string patch = write(
      "p.maxpat", patch_json({box("tbl", "buffer~ tbl 10"), box("lb", "loadbang"),
                              R"({"box": {"id": "w", "maxclass": "message", "text": "write )" +
                                  target + R"("}})"},
                             {line("lb", 0, "w", 0), line("w", 0, "tbl", 0)}));
  const ProgramOutcome refused = dphost({"render", patch, "--duration", "64", "--no-patch-writes",
                                         "--save", "tbl=" + file("saved.wav")});
  EXPECT_EQ(refused.status, 0) << refused.err;
  EXPECT_EQ(refused.err, "buffer~ tbl: write " + target +
                             " refused: dphost render --no-patch-writes (box tbl)\n");
  EXPECT_EQ(read_whole_file(target), "the user's file");
  EXPECT_EQ(read_whole_file(file("saved.wav")).substr(0, 4), "RIFF");

  const ProgramOutcome written = dphost({"render", patch, "--duration", "64"});
  EXPECT_EQ(written.status, 0) << written.err;
  EXPECT_EQ(read_whole_file(target).substr(0, 4), "RIFF");
}

// A FIFO (or a folder, a device) as a sound file is refused with one line instead of waiting
// for a writer for ever: from --load, from buffer~ read, and from a buffer~ box's file.
TEST_F(DphostOutputs, ASoundFileThatIsNoRegularFileIsRefused) {
  const std::string fifo = file("fifo.wav");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string patch = write("p.maxpat", constant_patch());
  const std::string opens = write("opens.maxpat", patch_json({box("tbl", "buffer~ tbl " + fifo)}));
  auto dphost_in_time = [&](const std::vector<std::string>& arguments) {
    std::vector<std::string> timed = {"20", program};
    timed.insert(timed.end(), arguments.begin(), arguments.end());
    return dp::test::run_program("/usr/bin/timeout", timed, folder_);
  };
  const std::string says = "fifo.wav: cannot be read: not a regular file (a FIFO)";
  expect_one_line(dphost_in_time({"render", patch, "--duration", "64", "--load", "tbl=" + fifo}),
                  1, says, "--load");
  for (const std::string& device : {std::string("/dev/zero"), file("")})
    expect_one_line(
        dphost_in_time({"render", patch, "--duration", "64", "--load", "tbl=" + device}), 1,
        "cannot be read: not a regular file", device);
  expect_one_line(
      dphost_in_time({"render", patch, "--duration", "64", "--send", "0", "tbl", "read " + fifo}),
      0, "buffer~ tbl: " + fifo + ": cannot be read: not a regular file", "read");
  expect_one_line(dphost_in_time({"render", opens, "--duration", "64"}), 0,
                  "buffer~ tbl: " + fifo + ": cannot be read: not a regular file", "buffer~ FILE");
}

// Sound files hold nothing of the time they were written (a PEAK chunk would), so a render
// gives the same bytes every time, in every format --out and --save write.
TEST_F(DphostOutputs, SoundFilesHoldNoTimeStamp) {
  const std::string patch = write("p.maxpat", constant_patch());
  for (const char* name : {"out.aiff", "out.wav", "out.flac"}) {
    const ProgramOutcome r = dphost({"render", patch, "--duration", "100", "--out", file(name),
                                     "--save", "tbl=" + file(std::string("saved.") + name)});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const std::string& written : {file(name), file(std::string("saved.") + name)})
      EXPECT_EQ(read_whole_file(written).find("PEAK"), std::string::npos) << written;
  }
  const ProgramOutcome caf =
      dphost({"render", patch, "--duration", "1", "--save", "tbl=" + file("saved.caf")});
  ASSERT_EQ(caf.status, 0) << caf.err;
  EXPECT_EQ(read_whole_file(file("saved.caf")).find("PEAK"), std::string::npos);
}

// The file is read before it is replaced, so the render is the one a copy of it gives.
TEST_F(DphostOutputs, AFileLoadedAndWrittenByTheSameRenderIsReadFirst) {
  fs::copy_file(examples + "sample.wav", file("x.wav"));
  fs::copy_file(examples + "sample.wav", file("copy.wav"));
  const ProgramOutcome same = dphost({"render", examples + "sampler.maxpat", "--duration", "200ms",
                                      "--load", "sample=" + file("x.wav"), "--out", file("x.wav")});
  ASSERT_EQ(same.status, 0) << same.err;
  const ProgramOutcome apart =
      dphost({"render", examples + "sampler.maxpat", "--duration", "200ms", "--load",
              "sample=" + file("copy.wav"), "--out", file("y.wav")});
  ASSERT_EQ(apart.status, 0) << apart.err;
  const std::string rendered = read_whole_file(file("x.wav"));
  EXPECT_EQ(rendered, read_whole_file(file("y.wav")));
  // Not silence: some sample after the header is nonzero.
  EXPECT_NE(rendered.find_first_not_of('\0', 100), std::string::npos);
  EXPECT_EQ(io_files(), (std::vector<std::string>{"copy.wav", "x.wav", "y.wav"}));
}

// A disk that fills (here a file size limit) fails the render with status 1 and leaves the
// earlier file; a render that succeeds replaces it and keeps its permissions.
TEST_F(DphostOutputs, AWriteThatFailsPartWayLeavesTheEarlierFile) {
  const std::string patch = write("p.maxpat", constant_patch());
  // FLAC packs a constant into almost nothing; a sawtooth fills the limit.
  const std::string sawtooth = examples + "sawtooth.maxpat";
  struct Case {
    std::string name;
    std::vector<std::string> options;
  } cases[] = {
      {"out.wav", {patch, "--out", ""}},
      {"out.aiff", {patch, "--out", ""}},
      {"out.flac", {sawtooth, "--out", ""}},
      {"out.csv", {patch, "--record", "value", "--csv", ""}},
      {"saved.wav", {patch, "--send", "0", "tbl", "sizeinsamps 1000000", "--save", "tbl="}},
      {"plot.svg", {sawtooth, "--record", "saw", "--plot", ""}},
  };
  for (const Case& c : cases) {
    const std::string target = write(c.name, "the earlier file");
    std::vector<std::string> arguments = {"render", "--duration", "20s"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    arguments.back() += target;
    // About 100 kB may be written; SIGXFSZ ignored, so that the write fails instead.
    const ProgramOutcome r = dphost_limited("trap '' XFSZ; ulimit -f 200", arguments);
    expect_one_line(r, 1, c.name, c.name);
    EXPECT_TRUE(read_whole_file(target) == "the earlier file") << c.name;
    EXPECT_EQ(io_files().size(), 2u) << c.name << ": only the patch and the earlier file";
    fs::remove(target);
  }

  // The last output fails after the others are complete: none of them replaces its target.
  const std::string wav = write("out.wav", "the earlier sound file");
  const std::string csv = write("out.csv", "the earlier table");
  const std::string saved = write("saved.wav", "the earlier buffer");
  const ProgramOutcome last = dphost_limited(
      "trap '' XFSZ; ulimit -f 200",
      {"render", patch, "--duration", "100", "--out", wav, "--record", "value", "--csv", csv,
       "--send", "0", "tbl", "sizeinsamps 1000000", "--save", "tbl=" + saved});
  expect_one_line(last, 1, "saved.wav: cannot be written", "the last output");
  EXPECT_EQ(read_whole_file(wav), "the earlier sound file");
  EXPECT_EQ(read_whole_file(csv), "the earlier table");
  EXPECT_EQ(read_whole_file(saved), "the earlier buffer");
  EXPECT_EQ(io_files(), (std::vector<std::string>{"out.csv", "out.wav", "p.maxpat", "saved.wav"}));
  for (const std::string& f : {wav, csv, saved}) fs::remove(f);

  const std::string target = write("kept.wav", "the earlier file");
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  const ProgramOutcome r = dphost({"render", patch, "--duration", "100", "--out", target});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_whole_file(target).substr(0, 4), "RIFF");
  EXPECT_EQ(fs::status(target).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// Memory that cannot be had is one line and status 1, never an abort.
TEST_F(DphostOutputs, RunningOutOfMemoryIsOneLineAndStatus1) {
  if (dp::test::address_space_is_reserved())
    GTEST_SKIP() << "a sanitizer's own address space reservations defeat ulimit -v";
  const std::string wav = write("out.wav", "the earlier file");
  const std::string huge_buffer = write(
      "huge.maxpat",
      patch_json({box("tbl", "buffer~ tbl 40000000 8"), box("a", "sig~ 1"), box("out", "dac~ 1")},
                 {line("a", 0, "out", 0)}));
  const std::string many_channels = write(
      "many.maxpat",
      patch_json({box("a", "sig~ 1"), box("out", "dac~ 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16")},
                 {line("a", 0, "out", 0)}));
  // A patch whose reading takes more memory than the limit allows.
  std::string big = R"({"patcher": {"lines": [], "boxes": [)";
  for (int k = 0; k < 200000; ++k)
    big += (k ? ", " : "") + box("obj-" + std::to_string(k), std::string(60, 'x'));
  big += "]}}";
  const std::string big_patch = write("big.maxpat", big);
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string says;
  } cases[] = {
      // The buffer cannot be had: a console line, and the render goes on with an empty buffer.
      {{"render", huge_buffer, "--duration", "100", "--out", wav}, 0, "buffer~ tbl"},
      // A long render needs no more memory than a short one.
      {{"render", many_channels, "--duration", "3000s", "--vs", "4096"}, 0, ""},
      {{"render", big_patch}, 1, "dphost: "},
      {{"render", "/dev/zero"}, 1, "dphost: "},
  };
  for (const Case& c : cases) {
    const ProgramOutcome r = dphost_limited("ulimit -v 300000", c.arguments);
    EXPECT_EQ(r.status, c.status) << c.arguments[1] << ": " << r.err;
    EXPECT_LE(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.arguments[1] << ": " << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.arguments[1] << ": " << r.err;
  }
  EXPECT_EQ(read_whole_file(wav).substr(0, 4), "RIFF") << "the render went on and replaced the file";
}

// A render longer than the format can hold is refused before the first vector; WAV holds any
// length, as it turns into RF64 once its data passes 4 GB.
TEST_F(DphostOutputs, ARenderLongerThanTheFormatHoldsIsRefusedBeforeItStarts) {
  const std::string patch = write("p.maxpat", constant_patch());
  for (const auto& [name, duration] :
       {std::pair<std::string, std::string>{"long.aiff", "30000s"}, {"long.flac", "1600000s"}}) {
    const std::string target = write(name, "the earlier file");
    const ProgramOutcome r = dphost({"render", patch, "--duration", duration, "--out", target});
    expect_one_line(r, 1, "cannot write the sound file", name);
    EXPECT_EQ(read_whole_file(target), "the earlier file") << name;
  }
  // A buffer~ of 2^31 - 1 samples (8 GB) cannot be saved as AIFF: refused when it is to be
  // written, and the earlier file kept. (A buffer that is this large before the first vector is
  // refused before it.) The memory is taken only when it can be had; its pages stay untouched.
  const std::string big = write(
      "big.maxpat",
      patch_json({box("tbl", "buffer~ tbl 0 1"), box("value", "sig~ 1"), box("out", "dac~ 1")},
                 {line("value", 0, "out", 0)}));
  const std::string aiff = write("saved.aiff", "the earlier file");
  const ProgramOutcome r = dphost({"render", big, "--duration", "64", "--send", "0", "tbl",
                                   "sizeinsamps 2147483647", "--save", "tbl=" + aiff});
  if (r.err.find("out of memory") == std::string::npos) {
    expect_one_line(r, 1, "more than 4 GB, which this format cannot hold", "--save AIFF");
  }
  EXPECT_EQ(read_whole_file(aiff), "the earlier file");
}

// A dac~ with more channel numbers than a box has inlets is refused with one line (it read
// past its descriptors and crashed the render), and the output file is left alone.
TEST_F(DphostOutputs, ADacWithMoreChannelsThanInletsIsOneErrorLine) {
  std::string numbers;
  for (int k = 1; k <= 300; ++k) numbers.append(" ").append(std::to_string(k));
  const std::string patch = write(
      "wide.maxpat",
      patch_json({box("a", "sig~ 1"), box("out", "dac~" + numbers)}, {line("a", 0, "out", 0)}));
  const std::string wav = write("out.wav", "the earlier file");
  const ProgramOutcome r = dphost({"render", patch, "--duration", "64", "--out", wav});
  expect_one_line(r, 1, "300 channel numbers refused: a dac~ box has at most 256 inlets",
                  "dac~ with 300 channels");
  EXPECT_EQ(read_whole_file(wav), "the earlier file");
}

}  // namespace
