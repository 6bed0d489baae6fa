// dphost render --plot: the picture's size, and known signals drawn where they belong. Pixels
// are never compared byte for byte: the tests find the trace by its colour and the plot area by
// its frame.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "run_program.h"

namespace {

namespace fs = std::filesystem;
using dp::test::read_whole_file;
using dp::test::ScratchFolder;

const std::string dphost = DP_BIN_DIR "/dphost";

// The colours the plot draws with: the first trace, and the frame of every plot area.
constexpr uint32_t trace_rgb = 0x1f77b4;
constexpr uint32_t frame_rgb = 0x404040;

// The layout the documentation gives: 1200 pixels wide, 40 above and below the panels, 240 a
// panel, 100 more for its hi-res strip.
int expected_height(int panels, int strips) { return 80 + 240 * panels + 100 * strips; }

const char* const patch_json = R"({"patcher": {"boxes": [
  {"box": {"id": "obj-1", "maxclass": "newobj", "text": "sig~ 0.5", "varname": "dc"}},
  {"box": {"id": "obj-2", "maxclass": "newobj", "text": "sig~", "varname": "step"}},
  {"box": {"id": "obj-3", "maxclass": "newobj", "text": "dp.count~", "varname": "count"}},
  {"box": {"id": "obj-4", "maxclass": "newobj", "text": "dp.phasor~ 100", "varname": "phase"}}
]}})";

class Picture {
 public:
  explicit Picture(const fs::path& png)
      : surface_(cairo_image_surface_create_from_png(png.c_str()), cairo_surface_destroy) {
    cairo_surface_flush(surface_.get());
  }
  bool ok() const { return cairo_surface_status(surface_.get()) == CAIRO_STATUS_SUCCESS; }
  int width() const { return cairo_image_surface_get_width(surface_.get()); }
  int height() const { return cairo_image_surface_get_height(surface_.get()); }
  uint32_t rgb(int x, int y) const {
    const unsigned char* row = cairo_image_surface_get_data(surface_.get()) +
                               y * cairo_image_surface_get_stride(surface_.get());
    return reinterpret_cast<const uint32_t*>(row)[x] & 0xffffff;
  }

 private:
  std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)> surface_;
};

// The first plot area: the rectangle inside the frame drawn around it.
struct Area {
  int left = -1, top = -1, right = -1, bottom = -1;  // frame lines, exclusive of the inside
};

Area first_area(const Picture& p) {
  Area a;
  for (int y = 0; y < p.height() && a.top < 0; ++y)
    for (int x = 0; x < p.width(); ++x)
      if (p.rgb(x, y) == frame_rgb && x + 1 < p.width() && p.rgb(x + 1, y) == frame_rgb) {
        a.top = y;
        a.left = x;
        break;
      }
  if (a.top < 0) return a;
  for (int x = a.left; x < p.width() && p.rgb(x, a.top) == frame_rgb; ++x) a.right = x;
  for (int y = a.top + 1; y < p.height(); ++y)
    if (p.rgb(a.left, y) == frame_rgb && p.rgb(a.left + 1, y) == frame_rgb) {
      a.bottom = y;
      break;
    }
  return a;
}

// For every column inside the area, the rows of the trace's colour.
std::vector<std::vector<int>> trace_rows(const Picture& p, const Area& a) {
  std::vector<std::vector<int>> rows;
  for (int x = a.left + 1; x < a.right; ++x) {
    rows.emplace_back();
    for (int y = a.top + 1; y < a.bottom; ++y)
      if (p.rgb(x, y) == trace_rgb) rows.back().push_back(y);
  }
  return rows;
}

class Plot : public ::testing::Test {
 protected:
  dp::test::ProgramOutcome render(std::vector<std::string> arguments) {
    const fs::path patch = scratch_.path() / "plot.maxpat";
    std::ofstream(patch) << patch_json;
    arguments.insert(arguments.begin(), {"render", patch.string()});
    return dp::test::run_program(dphost, arguments, scratch_.path());
  }
  fs::path file(const std::string& name) const { return scratch_.path() / name; }
  ScratchFolder scratch_;
};

TEST_F(Plot, PictureHasOnePanelPerRecordedBoxAndAStripForHiResHalves) {
  struct Case {
    std::vector<std::string> records;
    int panels, strips;
  };
  const std::vector<Case> cases = {
      {{"dc"}, 1, 0},
      {{"phase"}, 1, 1},                     // both halves: the hi-res one has a strip of its own
      {{"phase:0"}, 1, 0},                   // the plain half alone
      {{"phase:0", "dc", "phase:1"}, 2, 1},  // one box's outlets make one panel
      {{"dc", "step", "count"}, 3, 1},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments{"--duration", "100ms", "--plot", file("p.png").string()};
    for (const std::string& r : c.records) arguments.insert(arguments.end(), {"--record", r});
    const auto run = render(arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    const Picture picture(file("p.png"));
    ASSERT_TRUE(picture.ok());
    EXPECT_EQ(picture.width(), 1200) << c.records.size();
    EXPECT_EQ(picture.height(), expected_height(c.panels, c.strips)) << c.records.size();
  }
}

TEST_F(Plot, SvgIsChosenByTheExtensionWithTheSameSize) {
  const auto run =
      render({"--duration", "100", "--record", "phase", "--plot", file("p.SVG").string()});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string svg = read_whole_file(file("p.SVG"));
  ASSERT_NE(svg.find("<svg"), std::string::npos);
  EXPECT_NE(svg.find("viewBox=\"0 0 1200 " + std::to_string(expected_height(1, 1)) + "\""),
            std::string::npos);
}

TEST_F(Plot, ConstantSignalIsOneFlatLineAcrossTheMiddleOfItsPanel) {
  // A frame per pixel column and fewer, and a reduction of many frames into each column.
  for (const std::string duration : {"100", "1s", "60s"}) {
    SCOPED_TRACE(duration);
    const auto run =
        render({"--duration", duration, "--record", "dc", "--plot", file("dc.png").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const Picture picture(file("dc.png"));
    const Area area = first_area(picture);
    ASSERT_GT(area.bottom, area.top);
    std::vector<int> all;
    int columns_with_trace = 0;
    for (const auto& rows : trace_rows(picture, area)) {
      if (!rows.empty()) ++columns_with_trace;
      all.insert(all.end(), rows.begin(), rows.end());
    }
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(*std::min_element(all.begin(), all.end()), *std::max_element(all.begin(), all.end()));
    EXPECT_NEAR(all.front(), (area.top + area.bottom) / 2.0, 1.0);
    EXPECT_GE(columns_with_trace, (area.right - area.left - 1) * 99 / 100);
  }
}

TEST_F(Plot, StepLandsAtItsTimeAndItsTwoValuesAtTheirHeights) {
  // 0 for the first half second, 1 for the second: a twentieth of the span pads each side.
  const auto run = render({"--duration", "1s", "--send", "22050", "step", "1", "--record", "step",
                           "--plot", file("step.png").string()});
  ASSERT_EQ(run.status, 0) << run.err;
  const Picture picture(file("step.png"));
  const Area area = first_area(picture);
  const auto rows = trace_rows(picture, area);
  const double inside = area.bottom - area.top, pad = inside / 22;
  const int quarter = static_cast<int>(rows.size() / 4);
  ASSERT_EQ(rows[quarter].size(), 1u);
  ASSERT_EQ(rows[3 * quarter].size(), 1u);
  EXPECT_NEAR(rows[quarter][0], area.bottom - pad, 1.5);   // 0
  EXPECT_NEAR(rows[3 * quarter][0], area.top + pad, 1.5);  // 1
  // The vertical edge: the one column that holds both levels, at half the width.
  size_t edge = 0;
  for (size_t x = 0; x < rows.size(); ++x)
    if (rows[x].size() > 2) edge = x;
  EXPECT_NEAR(static_cast<double>(edge), rows.size() / 2.0, 1.5);
}

TEST_F(Plot, JoinDrawsThePairsSumWhichCountsEverySamplePast2To24) {
  // From 16777200, 48 frames: the plain half repeats values past 2^24; the sum never does.
  for (const bool join : {false, true}) {
    SCOPED_TRACE(join);
    std::vector<std::string> arguments{
        "--duration", "48",       "--send", "0",      "count",
        "16777200",   "--record", "count",  "--plot", file("c.png").string()};
    if (join) arguments.push_back("--join");
    const auto run = render(arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    const Picture picture(file("c.png"));
    const Area area = first_area(picture);
    const auto rows = trace_rows(picture, area);
    // Each frame holds its level across its 1/48 of the width: read each level in its middle.
    std::vector<int> levels;
    for (int frame = 0; frame < 48; ++frame) {
      const auto& column = rows[static_cast<size_t>((frame + 0.5) * rows.size() / 48)];
      ASSERT_EQ(column.size(), 1u) << frame;
      levels.push_back(column[0]);
    }
    int repeats = 0;
    for (size_t k = 1; k < levels.size(); ++k) {
      EXPECT_LE(levels[k], levels[k - 1]) << k;  // never falls
      repeats += levels[k] == levels[k - 1];
    }
    if (join)
      EXPECT_EQ(repeats, 0);
    else
      EXPECT_GT(repeats, 5);
  }
}

TEST_F(Plot, LongRenderIsReducedWhileItRunsNotKept) {
  // 20 minutes of a pair: kept whole, the recording would take 423 MB.
  const auto run = render(
      {"--duration", "1200s", "--record", "phase", "--join", "--plot", file("long.png").string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_LT(run.max_resident_kb, 200 * 1024);
  EXPECT_EQ(Picture(file("long.png")).height(), expected_height(1, 1));
}

TEST_F(Plot, UsageErrors) {
  struct Case {
    std::vector<std::string> arguments;
    std::string says;
  };
  const std::vector<Case> cases = {
      {{"--record", "dc", "--plot", "p.jpg"}, "written as .png or .svg"},
      {{"--plot", "p.png"}, "needs at least one --record"},
      {{"--record", "dc", "--csv", "-", "--join"}, "--join is an option of --plot"},
      {{"--record", "dc", "--plot"}, "--plot needs a file name"},
  };
  for (const Case& c : cases) {
    const auto run = render(c.arguments);
    EXPECT_EQ(run.status, 2) << c.says;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(file("p.png")));
  }
}

TEST_F(Plot, UnwritablePlotIsAFileError) {
  const auto run = render({"--duration", "10", "--record", "dc", "--plot",
                           (scratch_.path() / "no such folder" / "p.png").string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("cannot write the plot"), std::string::npos) << run.err;
}

// A joined pair that is 2^24 and then 2^24 plus about one ulp spans less than a double's step
// there: its value grid still ends, and the picture is drawn (a stuck grid ran for ever).
TEST_F(Plot, AValueRangeOfAnUlpIsDrawnAndEnds) {
  const fs::path patch = file("ulp.maxpat");
  std::ofstream(patch) << R"({"patcher": {"boxes": [
    {"box": {"id": "obj-1", "maxclass": "newobj", "text": "sig~ 0", "varname": "h"}},
    {"box": {"id": "obj-3", "maxclass": "newobj", "text": "sig~ 0"}},
    {"box": {"id": "obj-2", "maxclass": "newobj", "text": "dp.plus~ 16777216", "varname": "sum"}}],
    "lines": [{"patchline": {"source": ["obj-1", 0], "destination": ["obj-2", 1]}},
              {"patchline": {"source": ["obj-3", 0], "destination": ["obj-2", 0]}}]}})";
  if (!fs::exists(DP_BIN_DIR "/dp.plus~.mxl")) GTEST_SKIP() << "dp.plus~ is not built";
  for (const char* name : {"ulp.png", "ulp.svg"}) {
    const auto run = dp::test::run_program(
        "/usr/bin/timeout",
        {"60", dphost, "render", patch.string(), "--duration", "256", "--send", "128", "h",
         "4e-9", "--record", "sum", "--join", "--plot", file(name).string()},
        scratch_.path());
    ASSERT_EQ(run.status, 0) << name << ": " << run.err;
    EXPECT_LT(fs::file_size(file(name)), 1u << 20) << name;
  }
  EXPECT_EQ(Picture(file("ulp.png")).height(), expected_height(1, 1));
}

// A PNG taller than the drawing library allows is refused before the render, and leaves no
// file; the same plot as SVG is drawn.
TEST_F(Plot, APngTooTallToDrawIsRefusedBeforeTheRender) {
  std::string boxes;
  std::vector<std::string> records;
  for (int k = 0; k < 140; ++k) {
    const std::string id = std::string("b").append(std::to_string(k));
    if (k) boxes += ',';
    boxes.append(R"({"box": {"id": ")").append(id);
    boxes.append(R"(", "maxclass": "newobj", "text": "sig~ 1"}})");
    records.insert(records.end(), {"--record", id});
  }
  const fs::path patch = file("tall.maxpat");
  std::ofstream(patch) << R"({"patcher": {"boxes": [)" + boxes + "]}}";
  for (const char* name : {"tall.png", "tall.svg"}) {
    std::vector<std::string> arguments = {"render", patch.string(), "--duration", "64", "--plot",
                                          file(name).string()};
    arguments.insert(arguments.end(), records.begin(), records.end());
    const auto run = dp::test::run_program(dphost, arguments, scratch_.path());
    if (std::string(name) == "tall.png") {
      EXPECT_EQ(run.status, 2) << run.err;
      EXPECT_NE(run.err.find("140 panels make a picture 33680 pixels high"), std::string::npos)
          << run.err;
      EXPECT_FALSE(fs::exists(file(name)));
    } else {
      EXPECT_EQ(run.status, 0) << run.err;
    }
  }
}

}  // namespace
