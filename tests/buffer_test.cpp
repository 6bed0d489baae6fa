// The host's buffer~ class: creation from box text, the name binding, the view's fields, the
// messages that replace or resize the contents, sound files, the in-use guard, and the
// "dblclick" and "dirty" methods.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "buffers.h"
#include "harness/harness.h"

namespace {

namespace fs = std::filesystem;
using dp::test::bits;
using dp::test::Harness;

// A folder of its own for the files one test writes, removed afterwards.
class Folder {
 public:
  // The path depends on the name alone, so a folder left by an interrupted run is deleted before a
  // new one is made. Tests that may run at the same time need different names, or one would delete
  // the other's files.
  explicit Folder(const std::string& name)
      : path_(fs::temp_directory_path() / ("dp_buffer_test_" + name)) {
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~Folder() { fs::remove_all(path_); }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

// Matches a whole console line exactly; a line that merely contains the text does not count.
bool printed(const Harness& h, const std::string& line) {
  for (const std::string& l : h.console_since_start())
    if (l == line) return true;
  return false;
}

TEST(Buffer, BoxTextGivesNameSizeChannelsAndTheGraphsRate) {
  struct Case {
    const char* box;
    const char* name;
    int32_t frames;
    int32_t channels;
  };
  const std::vector<Case> cases = {
      {"buffer~ bt_plain", "bt_plain", 0, 1},
      {"buffer~ bt_second 1000 2", "bt_second", 48000, 2},
      // 10.5 ms at 48 kHz is 504 frames exactly; 0.01 ms is 0.48 frames, rounded to 0.
      {"buffer~ bt_half 10.5", "bt_half", 504, 1},
      {"buffer~ bt_tiny 0.01 3", "bt_tiny", 0, 3},
      {"buffer~ bt_negative -20 0", "bt_negative", 0, 1},
      {"buffer~ bt_many 1 64", "bt_many", 48, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    Harness h(48000, 64);
    auto* box = h.create(c.box);
    ASSERT_NE(box, nullptr);
    t_buffer* b = standin::find_host_buffer(c.name);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(&b->b_obj, gensym(c.name)->s_thing);
    EXPECT_EQ(object_classname(&b->b_obj), gensym("buffer~"));
    EXPECT_NE(b->b_valid, 0);
    EXPECT_EQ(b->b_frames, c.frames);
    EXPECT_EQ(b->b_nchans, c.channels);
    EXPECT_EQ(bits(b->b_msr), bits(48.0f));
    EXPECT_EQ(b->b_inuse.load(), 0);
    ASSERT_NE(b->b_samples, nullptr);
    for (int64_t k = 0; k < int64_t{b->b_frames} * b->b_nchans; ++k) EXPECT_EQ(b->b_samples[k], 0);
    h.remove(box);
    EXPECT_EQ(gensym(c.name)->s_thing, nullptr) << "a freed buffer~ unbinds its name";
    EXPECT_EQ(standin::find_host_buffer(c.name), nullptr);
  }
}

TEST(Buffer, NameIsRequiredAndATakenNameStaysWithItsFirstBuffer) {
  Harness h;
  EXPECT_EQ(h.try_create("buffer~"), nullptr);
  EXPECT_EQ(h.try_create("buffer~ 100"), nullptr);
  EXPECT_TRUE(printed(h, "buffer~: the first argument must be the buffer's name"));

  auto* first = h.create("buffer~ bt_taken 1");
  auto* second = h.create("buffer~ bt_taken 2");
  EXPECT_TRUE(
      printed(h, "buffer~ bt_taken: the name is taken; this buffer~ cannot be found by it"));
  EXPECT_EQ(gensym("bt_taken")->s_thing, first->record);
  // Freeing the second leaves the first bound; freeing the first unbinds the name.
  h.remove(second);
  EXPECT_EQ(gensym("bt_taken")->s_thing, first->record);
  h.remove(first);
  EXPECT_EQ(gensym("bt_taken")->s_thing, nullptr);
}

TEST(Buffer, SizeKeepsTheCommonFramesAndChangesTheStamp) {
  Harness h(1000, 64);  // 1 frame per ms
  auto* box = h.create("buffer~ bt_size 4 2");
  t_buffer* b = standin::find_host_buffer("bt_size");
  for (int k = 0; k < 8; ++k) b->b_samples[k] = static_cast<float>(k + 1);
  uint32_t stamp = b->b_modtime;

  h.send(box, 0, "sizeinsamps 6");
  EXPECT_EQ(b->b_frames, 6);
  EXPECT_NE(b->b_modtime, stamp);
  const std::vector<float> grown(b->b_samples, b->b_samples + 12);
  EXPECT_EQ(grown, (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0}));

  stamp = b->b_modtime;
  h.send(box, 0, "size 2");  // ms at the buffer's own rate
  EXPECT_EQ(b->b_frames, 2);
  EXPECT_EQ(b->b_nchans, 2);
  EXPECT_NE(b->b_modtime, stamp);
  EXPECT_EQ(std::vector<float>(b->b_samples, b->b_samples + 4), (std::vector<float>{1, 2, 3, 4}));

  stamp = b->b_modtime;
  h.send(box, 0, "clear");
  EXPECT_EQ(b->b_frames, 2);
  EXPECT_EQ(b->b_samples[0], 0.0f);
  EXPECT_NE(b->b_modtime, stamp);

  // The buffer's own rate decides what a size in ms is, and changing it changes the stamp.
  stamp = b->b_modtime;
  h.send(box, 0, "sr 2000");
  EXPECT_EQ(bits(b->b_msr), bits(2.0f));
  EXPECT_NE(b->b_modtime, stamp);
  h.send(box, 0, "size 3");
  EXPECT_EQ(b->b_frames, 6);

  // Sizes beyond 2^31 - 1 samples are refused and change nothing; negative ones empty it.
  stamp = b->b_modtime;
  h.send(box, 0, "sizeinsamps 3e9");
  EXPECT_EQ(b->b_frames, 6);
  EXPECT_EQ(b->b_modtime, stamp);
  h.send(box, 0, "sizeinsamps 1.5e9");  // 3e9 samples of two channels
  EXPECT_EQ(b->b_frames, 6);
  h.send(box, 0, "size -10");
  EXPECT_EQ(b->b_frames, 0);
  EXPECT_NE(b->b_samples, nullptr);
}

TEST(Buffer, ContentsAreNotReplacedWhileInUse) {
  Folder folder("in_use");
  Harness h(1000, 64);
  auto* box = h.create("buffer~ bt_busy 4");
  t_buffer* b = standin::find_host_buffer("bt_busy");
  std::string why;
  ASSERT_TRUE(standin::save_buffer_file("bt_busy", folder.file("four.wav"), &why)) << why;

  b->b_inuse.fetch_add(1);  // as a perform routine holds it
  const float* samples = b->b_samples;
  const uint32_t stamp = b->b_modtime;
  h.send(box, 0, "sizeinsamps 100");
  h.send(box, 0, "size 100");
  h.send(box, 0, "read " + folder.file("four.wav"));
  EXPECT_FALSE(standin::load_buffer_file("bt_busy", folder.file("four.wav"), &why));
  EXPECT_EQ(why, "buffer~ bt_busy is in use by a signal object; " + folder.file("four.wav") +
                     " not read");
  EXPECT_EQ(b->b_samples, samples);
  EXPECT_EQ(b->b_frames, 4);
  EXPECT_EQ(b->b_modtime, stamp);
  EXPECT_TRUE(printed(h, "buffer~ bt_busy: in use by a signal object; \"sizeinsamps\" refused"));
  EXPECT_TRUE(printed(h, "buffer~ bt_busy: in use by a signal object; \"size\" refused"));
  EXPECT_TRUE(printed(h, "buffer~ bt_busy: in use by a signal object; \"read\" refused"));

  b->b_inuse.fetch_sub(1);
  h.send(box, 0, "sizeinsamps 100");
  EXPECT_EQ(b->b_frames, 100);
}

TEST(Buffer, FilesKeepFramesChannelsAndTheirOwnRate) {
  Folder folder("files");
  struct Case {
    const char* file;
    double tolerance;  // FLAC holds 24-bit integers: one step is 2^-23
  };
  const std::vector<Case> cases = {
      {"a.wav", 0}, {"a.aiff", 0}, {"a.aif", 0}, {"a.flac", 1.0 / 8388608}, {"a.caf", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Harness h(44100, 64);
    auto* out = h.create("buffer~ bt_out 0 3");
    h.send(out, 0, "sr 22050");
    h.send(out, 0, "sizeinsamps 5");
    t_buffer* b = standin::find_host_buffer("bt_out");
    for (int k = 0; k < 15; ++k) b->b_samples[k] = static_cast<float>(k) / 16 - 0.5f;
    h.send(out, 0, std::string("write ") + folder.file(c.file));

    // Read back by box text: the file replaces the size given before it.
    h.create(std::string("buffer~ bt_in ") + folder.file(c.file) + " 1000 1");
    t_buffer* in = standin::find_host_buffer("bt_in");
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in->b_frames, 5);
    EXPECT_EQ(in->b_nchans, 3);
    EXPECT_EQ(bits(in->b_msr), bits(22.05f));
    for (int k = 0; k < 15; ++k) EXPECT_NEAR(in->b_samples[k], b->b_samples[k], c.tolerance) << k;
  }
  // Every line names the file that failed.
  Harness h;
  auto* box = h.create("buffer~ bt_missing 10");
  const std::string missing = folder.file("missing.wav");
  h.send(box, 0, "read " + missing);
  EXPECT_EQ(standin::find_host_buffer("bt_missing")->b_frames, 441);
  ASSERT_FALSE(h.console_since_start().empty());
  EXPECT_EQ(h.console_since_start().back().rfind(
                "buffer~ bt_missing: " + missing + ": cannot be read", 0),
            0u)
      << h.console_since_start().back();
  std::string why;
  EXPECT_FALSE(standin::load_buffer_file("bt_missing", missing, &why));
  EXPECT_EQ(why.rfind(missing + ": cannot be read", 0), 0u) << why;
  EXPECT_FALSE(standin::load_buffer_file("bt_nowhere", missing, &why));
  EXPECT_EQ(why, missing + ": not loaded: there is no buffer~ bt_nowhere");
  const std::string unwritable = folder.file("no/such/folder.wav");
  EXPECT_FALSE(standin::save_buffer_file("bt_missing", unwritable, &why));
  EXPECT_EQ(why.rfind(unwritable + ": cannot be written", 0), 0u) << why;
}

// A write that fails on the way (here: past the process's file size limit, with the signal for
// it ignored, as a host may run) leaves the file that was there as it was, and says why.
TEST(Buffer, FailedWriteKeepsTheOldFileAndNamesTheCause) {
  Folder folder("limit");
  Harness h(44100, 64);
  auto* box = h.create("buffer~ bt_limit");
  const std::string target = folder.file("old.wav");
  h.send(box, 0, "sizeinsamps 4410");  // about 18 kB as float32 WAV
  h.send(box, 0, "write " + target);
  const auto old_size = fs::file_size(target);
  h.send(box, 0, "sizeinsamps 441000");  // about 1.8 MB, past the limit below

  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit limited = saved;
  limited.rlim_cur = 100000;
  auto* previous = std::signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &limited);
  h.send(box, 0, "write " + target);
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);

  EXPECT_EQ(fs::file_size(target), old_size);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.file("")), fs::directory_iterator()), 1)
      << "the temporary file is removed";
  ASSERT_FALSE(h.console_since_start().empty());
  const std::string line = h.console_since_start().back();
  EXPECT_EQ(line.rfind("buffer~ bt_limit: " + target + ": cannot be written: ", 0), 0u) << line;
  EXPECT_NE(line.find("File too large"), std::string::npos) << line;
}

TEST(Buffer, LoadReplacesContentsAndSaveWritesThem) {
  Folder folder("load");
  Harness h(44100, 64);
  auto* source = h.create("buffer~ bt_src 0 2");
  h.send(source, 0, "sizeinsamps 3");
  t_buffer* src = standin::find_host_buffer("bt_src");
  for (int k = 0; k < 6; ++k) src->b_samples[k] = 0.25f * static_cast<float>(k);
  std::string why;
  ASSERT_TRUE(standin::save_buffer_file("bt_src", folder.file("src.wav"), &why)) << why;

  h.create("buffer~ bt_dst 100");
  t_buffer* dst = standin::find_host_buffer("bt_dst");
  const uint32_t stamp = dst->b_modtime;
  ASSERT_TRUE(standin::load_buffer_file("bt_dst", folder.file("src.wav"), &why)) << why;
  EXPECT_EQ(dst->b_frames, 3);
  EXPECT_EQ(dst->b_nchans, 2);
  EXPECT_NE(dst->b_modtime, stamp);
  EXPECT_EQ(std::vector<float>(dst->b_samples, dst->b_samples + 6),
            std::vector<float>(src->b_samples, src->b_samples + 6));

  // An empty buffer writes an empty file, which reads back as no frames.
  h.create("buffer~ bt_empty");
  ASSERT_TRUE(standin::save_buffer_file("bt_empty", folder.file("empty.wav"), &why)) << why;
  ASSERT_TRUE(standin::load_buffer_file("bt_dst", folder.file("empty.wav"), &why)) << why;
  EXPECT_EQ(dst->b_frames, 0);
}

TEST(Buffer, DblclickPrintsASummaryAndDirtyIsCounted) {
  Harness h(44100, 64);
  auto* box = h.create("buffer~ bt_calls 1000 2");
  EXPECT_TRUE(box->double_click());
  EXPECT_EQ(h.console_since_start().back(),
            "buffer~ bt_calls: 44100 frames, 2 channels, 44100 Hz, 1000.00 ms");
  t_buffer* b = standin::find_host_buffer("bt_calls");
  // dp.poke~ calls "dirty" with the buffer as the only argument; the contents keep their stamp.
  const uint32_t stamp = b->b_modtime;
  method dirty = zgetfn(&b->b_obj, gensym("dirty"));
  ASSERT_NE(dirty, nullptr);
  reinterpret_cast<void (*)(t_object*)>(dirty)(&b->b_obj);
  reinterpret_cast<void (*)(t_object*)>(dirty)(&b->b_obj);
  EXPECT_EQ(b->b_modtime, stamp);
  EXPECT_EQ(standin::buffer_calls("bt_calls").dblclicks, 1);
  EXPECT_EQ(standin::buffer_calls("bt_calls").dirties, 2);
  box->double_click();
  EXPECT_EQ(h.console_since_start().back(),
            "buffer~ bt_calls: 44100 frames, 2 channels, 44100 Hz, 1000.00 ms, changed by a "
            "signal object");
  EXPECT_EQ(standin::buffer_calls("bt_none").dirties, 0);
  // Only the host calls them.
  h.send(box, 0, "dirty");
  EXPECT_EQ(standin::buffer_calls("bt_calls").dirties, 2);
}

}  // namespace
