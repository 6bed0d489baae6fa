// dphost render --plot: the recorded signals drawn as a picture, one panel per recorded box.
//
// The recording is reduced while the render runs: each trace keeps, for every pixel column of
// its panel, the first, last, smallest and largest value of the frames that fall in it, so an
// hour of audio costs the same memory as a second.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "failure.h"
#include "replacing_file.h"

namespace standin {
class Instance;
}

namespace standin::cli {

// Picture size: panels are stacked in a picture of this width; a panel's height grows by the
// strip that shows the hi-res halves on their own scale.
inline constexpr int plot_width = 1200;
inline constexpr int plot_panel_height = 240;
inline constexpr int plot_strip_height = 100;
inline constexpr int plot_margin_height = 40;  // above the first panel and below the last
// The tallest PNG the drawing library makes (about 97 panels with hi-res strips); an SVG may be
// taller.
inline constexpr int plot_png_height_limit = 32767;

// Whether dphost can write a plot of this name: ".png" or ".svg", in any case.
bool plot_format_known(std::string_view file);

// One recorded signal outlet, as the plot sees it.
struct PlotColumn {
  std::string box;    // the box as the command line named it
  std::string title;  // what the panel is headed with
  int outlet = 0;
  bool hires = false;  // the hi-res half of the pair whose plain half is the outlet to its left
};
// An outlet's plot column; the object's own help text tells whether it is a hi-res half.
PlotColumn plot_column(const std::string& box, Instance& instance, int outlet);

class SignalPlot {
 public:
  // Columns in the order the vectors will come; those of one box make one panel. With `join`,
  // a plain half whose hi-res half is recorded too is drawn as their sum, in double.
  SignalPlot(std::vector<PlotColumn> columns, int64_t total_frames, double sample_rate, bool join);
  ~SignalPlot();
  SignalPlot(const SignalPlot&) = delete;
  SignalPlot& operator=(const SignalPlot&) = delete;

  // The picture's height in pixels.
  int64_t height() const;
  // False, with the reason, for a PNG taller than can be drawn.
  bool can_draw(const std::string& file, std::string* why) const;
  // The next `frames` frames of every column, one vector per column.
  void add(const std::vector<const float*>& vectors, int frames);
  // Draws the picture into `output`, opened for `file` (whose extension gives the format); the
  // caller commits it.
  bool write(dp::files::ReplacingFile& output, const std::string& file, Failure* failure) const;

  struct Trace;
  struct Panel;

 private:
  std::vector<PlotColumn> columns_;
  std::vector<Panel> panels_;
  int64_t total_frames_;
  double sample_rate_;
  int64_t frames_done_ = 0;
};

}  // namespace standin::cli
