#include "plot.h"

#include <cairo-svg.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>

#include "replacing_file.h"
#include "runtime.h"

namespace standin::cli {

// The reduction of one drawn signal: per pixel column (bin), the first, last, smallest and
// largest finite value of its frames.
struct SignalPlot::Trace {
  std::string label;
  int column = 0;         // the recorded column drawn, or the plain half of a joined pair
  int hires_column = -1;  // with a join: the hi-res half added to it
  std::vector<double> first, last, low, high;
  std::vector<char> seen;

  void reset(size_t bins) {
    first.assign(bins, 0.0);
    last.assign(bins, 0.0);
    low.assign(bins, 0.0);
    high.assign(bins, 0.0);
    seen.assign(bins, false);
  }
  // Frames [from, to) of a vector, all of which fall in `bin`; `hires` is added when given.
  void add(size_t bin, const float* plain, const float* hires, int from, int to) {
    double lo = 0, hi = 0, head = 0, tail = 0;
    bool any = false;
    for (int i = from; i < to; ++i) {
      const double value = hires ? static_cast<double>(hires[i]) + plain[i] : plain[i];
      if (!std::isfinite(value)) continue;
      if (!any) {
        any = true;
        head = lo = hi = value;
      }
      tail = value;
      lo = std::min(lo, value);
      hi = std::max(hi, value);
    }
    if (!any) return;
    if (!seen[bin]) {
      seen[bin] = true;
      first[bin] = head;
      low[bin] = lo;
      high[bin] = hi;
    }
    last[bin] = tail;
    low[bin] = std::min(low[bin], lo);
    high[bin] = std::max(high[bin], hi);
  }
};

struct SignalPlot::Panel {
  std::string title;
  std::vector<Trace> main;   // plain halves, joined pairs and single signals
  std::vector<Trace> strip;  // hi-res halves, on a scale of their own
  int height() const { return plot_panel_height + (strip.empty() ? 0 : plot_strip_height); }
};

namespace {

constexpr int area_left = 96;
constexpr int area_right = 24;
constexpr int area_width = plot_width - area_left - area_right;
constexpr int title_height = 26;
constexpr int labels_height = 26;  // the time labels under an area

struct Rgb {
  double r, g, b;
};
// The first colour is what tests look for: a trace is drawn in exactly this colour.
constexpr Rgb palette[] = {{31 / 255.0, 119 / 255.0, 180 / 255.0},
                           {214 / 255.0, 39 / 255.0, 40 / 255.0},
                           {44 / 255.0, 160 / 255.0, 44 / 255.0},
                           {148 / 255.0, 103 / 255.0, 189 / 255.0},
                           {255 / 255.0, 127 / 255.0, 14 / 255.0}};
constexpr Rgb frame_colour{64 / 255.0, 64 / 255.0, 64 / 255.0};
constexpr Rgb grid_colour{225 / 255.0, 225 / 255.0, 225 / 255.0};
constexpr Rgb text_colour{0, 0, 0};

std::string lower(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return result;
}

bool is_svg(std::string_view file) { return lower(file).ends_with(".svg"); }

constexpr int max_ticks = 64;  // on either axis; nice_step asks for 4 and 8

// Pixel centres, so that one-pixel lines cover whole pixels.
double crisp(double coordinate) { return std::floor(coordinate) + 0.5; }

void set_colour(cairo_t* cr, const Rgb& c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

// A step of 1, 2 or 5 times a power of ten giving about `count` intervals over `span`.
double nice_step(double span, int count) {
  const double raw = span / count;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  const double scaled = raw / power;
  return power * (scaled < 1.5 ? 1 : scaled < 3.5 ? 2 : scaled < 7.5 ? 5 : 10);
}

// A tick value with as many digits as its step needs next to the range's magnitude: fixed
// decimals for everyday ranges (500, 16777210, 0.25), exponent form for the very small or
// large (2e-08).
std::string tick_text(double value, double step, double magnitude) {
  if (std::fabs(value) < step * 1e-9) value = 0;
  char text[48];
  if (magnitude < 1e9 && step >= 1e-4) {
    const int decimals = std::max(0, static_cast<int>(std::ceil(-std::log10(step) - 1e-9)));
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
  }
  const int digits = std::clamp(
      static_cast<int>(std::ceil(std::log10(std::max(magnitude, step) / step))) + 1, 1, 17);
  std::snprintf(text, sizeof text, "%.*g", digits, value);
  return text;
}

// Text at x (its left end, centre or right end for align 0, 0.5, 1), kept inside the picture.
void show_text(cairo_t* cr, const std::string& text, double x, double y, double align = 0) {
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text.c_str(), &extents);
  const double left = std::clamp(x - align * extents.x_advance, 2.0,
                                 std::max(2.0, plot_width - 2 - extents.x_advance));
  cairo_move_to(cr, left, y);
  cairo_show_text(cr, text.c_str());
}

struct Range {
  double low, high;
};

std::optional<Range> data_range(const std::vector<SignalPlot::Trace>& traces) {
  double low = std::numeric_limits<double>::infinity(), high = -low;
  for (const auto& t : traces)
    for (size_t b = 0; b < t.seen.size(); ++b)
      if (t.seen[b]) {
        low = std::min(low, t.low[b]);
        high = std::max(high, t.high[b]);
      }
  if (low > high) return std::nullopt;
  return Range{low, high};
}

// The drawn range: the data with a twentieth of its span above and below; a constant signal
// sits in the middle of a range half its magnitude high (or -1 to 1 around 0).
Range drawn_range(const std::optional<Range>& data) {
  if (!data) return {-1, 1};
  const double span = data->high - data->low;
  if (!(span > 0)) {
    const double half = data->low == 0 ? 1.0 : std::fabs(data->low) * 0.5;
    return {data->low - half, data->low + half};
  }
  // At least one double step beyond the data, so that a span of a few ulps keeps its margins.
  constexpr double inf = std::numeric_limits<double>::infinity();
  return {std::min(data->low - span / 20, std::nextafter(data->low, -inf)),
          std::max(data->high + span / 20, std::nextafter(data->high, inf))};
}

struct TimeAxis {
  double total;  // the render's length in the unit
  const char* unit;
};

TimeAxis time_axis(int64_t frames, double sample_rate) {
  const double seconds = static_cast<double>(frames) / sample_rate;
  if (frames <= 2000) return {static_cast<double>(frames), "samples"};
  if (seconds < 2) return {seconds * 1000, "ms"};
  return {seconds, "s"};
}

struct Area {
  double left, top, width, height;
};

void draw_area(cairo_t* cr, const Area& a, const std::vector<SignalPlot::Trace>& traces,
               const TimeAxis& time, size_t bins, bool frame_steps, bool recorded) {
  const std::optional<Range> data = data_range(traces);
  const Range range = drawn_range(data);
  const double span = range.high - range.low;
  auto y_of = [&](double v) { return a.top + (range.high - v) / span * a.height; };
  auto x_of = [&](double t) { return a.left + t / time.total * a.width; };

  cairo_set_line_width(cr, 1.0);
  cairo_set_font_size(cr, 11);
  // Value grid and labels.
  const double magnitude = std::max(std::fabs(range.low), std::fabs(range.high));
  const double step = nice_step(span, 4);
  // Each tick is computed from its index, as `v += step` stops moving where the step is below
  // half an ulp of v (a range of a few ulps around 2^24); ticks that round to the same double
  // are drawn once, and there are never more than a few.
  const double first_tick = std::ceil(range.low / step) * step;
  const double ticks = std::isfinite(first_tick) && step > 0
                           ? std::floor((range.high - first_tick) / step) + 1
                           : 0;
  double drawn = std::numeric_limits<double>::quiet_NaN();
  for (int k = 0; k < std::clamp(ticks, 0.0, double{max_ticks}); ++k) {
    const double v = first_tick + k * step;
    if (v == drawn || v < range.low || v > range.high) continue;
    drawn = v;
    const double y = crisp(y_of(v));
    set_colour(cr, grid_colour);
    cairo_move_to(cr, a.left, y);
    cairo_line_to(cr, a.left + a.width, y);
    cairo_stroke(cr);
    set_colour(cr, text_colour);
    show_text(cr, tick_text(v, step, magnitude), a.left - 6, y + 4, 1.0);
  }
  // Time grid and labels, in the axis unit.
  double time_step = nice_step(time.total, 8);
  if (std::strcmp(time.unit, "samples") == 0) time_step = std::max(time_step, 1.0);
  const double time_ticks = time_step > 0 && std::isfinite(time_step)
                                ? std::floor(time.total * (1 + 1e-9) / time_step) + 1
                                : 0;
  for (int k = 0; k < std::clamp(time_ticks, 0.0, double{max_ticks}); ++k) {
    const double t = k * time_step;
    const double x = crisp(x_of(t));
    set_colour(cr, grid_colour);
    cairo_move_to(cr, x, a.top);
    cairo_line_to(cr, x, a.top + a.height);
    cairo_stroke(cr);
    set_colour(cr, text_colour);
    show_text(cr, tick_text(t, time_step, time.total) + " " + time.unit, x, a.top + a.height + 16,
              0.5);
  }
  if (!data) {
    set_colour(cr, text_colour);
    show_text(cr, recorded ? "no finite value" : "nothing recorded", a.left + a.width / 2,
              a.top + a.height / 2, 0.5);
  }

  // Traces: with one frame per pixel column, each frame holds its value across its column;
  // otherwise each column runs from its first value through its extremes to its last.
  cairo_save(cr);
  cairo_rectangle(cr, a.left, a.top, a.width, a.height);
  cairo_clip(cr);
  for (size_t k = 0; k < traces.size(); ++k) {
    const SignalPlot::Trace& t = traces[k];
    set_colour(cr, palette[k % std::size(palette)]);
    bool drawing = false;
    for (size_t b = 0; b < bins; ++b) {
      if (!t.seen[b]) {
        drawing = false;
        continue;
      }
      auto to = [&](double x, double y) {
        if (drawing)
          cairo_line_to(cr, x, y);
        else
          cairo_move_to(cr, x, y);
        drawing = true;
      };
      const double x0 = a.left + a.width * static_cast<double>(b) / static_cast<double>(bins);
      const double x1 = a.left + a.width * static_cast<double>(b + 1) / static_cast<double>(bins);
      if (frame_steps) {
        to(x0, crisp(y_of(t.first[b])));
        to(x1, crisp(y_of(t.first[b])));
      } else {
        const double x = crisp((x0 + x1) / 2);
        to(x, crisp(y_of(t.first[b])));
        to(x, crisp(y_of(t.low[b])));
        to(x, crisp(y_of(t.high[b])));
        to(x, crisp(y_of(t.last[b])));
      }
    }
    cairo_stroke(cr);
  }
  cairo_restore(cr);

  set_colour(cr, frame_colour);
  cairo_rectangle(cr, crisp(a.left), crisp(a.top), std::round(a.width), std::round(a.height));
  cairo_stroke(cr);
}

// The traces' names in their colours, from the right end of the row at y.
void draw_legend(cairo_t* cr, const std::vector<SignalPlot::Trace>& traces, double y) {
  double x = plot_width - area_right;
  cairo_set_font_size(cr, 11);
  for (size_t k = traces.size(); k-- > 0;) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr, traces[k].label.c_str(), &extents);
    x -= extents.x_advance;
    set_colour(cr, text_colour);
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, traces[k].label.c_str());
    x -= 22;
    set_colour(cr, palette[k % std::size(palette)]);
    cairo_rectangle(cr, x, y - 5, 16, 3);
    cairo_fill(cr);
    x -= 14;
  }
}

}  // namespace

bool plot_format_known(std::string_view file) {
  const std::string name = lower(file);
  return name.ends_with(".png") || name.ends_with(".svg");
}

PlotColumn plot_column(const std::string& box, Instance& instance, int outlet) {
  PlotColumn column;
  column.box = box;
  column.title = box + " (" + instance.class_name() + ")";
  column.outlet = outlet;
  const std::optional<std::string> help = instance.assist(ASSIST_OUTLET, outlet);
  column.hires = outlet > 0 && help && help->find("Hi-Res") != std::string::npos;
  return column;
}

SignalPlot::SignalPlot(std::vector<PlotColumn> columns, int64_t total_frames, double sample_rate,
                       bool join)
    : columns_(std::move(columns)),
      total_frames_(std::max<int64_t>(total_frames, 1)),
      sample_rate_(sample_rate) {
  const size_t bins = static_cast<size_t>(std::min<int64_t>(area_width, total_frames_));
  auto recorded = [&](const std::string& box, int outlet) -> int {
    for (size_t c = 0; c < columns_.size(); ++c)
      if (columns_[c].box == box && columns_[c].outlet == outlet) return static_cast<int>(c);
    return -1;
  };
  for (size_t c = 0; c < columns_.size(); ++c) {
    const PlotColumn& column = columns_[c];
    auto panel = std::find_if(panels_.begin(), panels_.end(),
                              [&](const Panel& p) { return p.title == column.title; });
    if (panel == panels_.end()) {
      panels_.push_back({column.title, {}, {}});
      panel = panels_.end() - 1;
    }
    Trace trace;
    trace.column = static_cast<int>(c);
    trace.label = "outlet " + std::to_string(column.outlet);
    if (column.hires) {
      trace.label = "hi-res, " + trace.label;
      trace.reset(bins);
      panel->strip.push_back(std::move(trace));
      continue;
    }
    const int hires = recorded(column.box, column.outlet + 1);
    if (join && hires >= 0 && columns_[static_cast<size_t>(hires)].hires) {
      trace.hires_column = hires;
      trace.label = "outlets " + std::to_string(column.outlet) + " + " +
                    std::to_string(column.outlet + 1) + " joined";
    }
    trace.reset(bins);
    panel->main.push_back(std::move(trace));
  }
}

SignalPlot::~SignalPlot() = default;

void SignalPlot::add(const std::vector<const float*>& vectors, int frames) {
  const int64_t bins = std::min<int64_t>(area_width, total_frames_);
  const int count = static_cast<int>(std::min<int64_t>(frames, total_frames_ - frames_done_));
  // Runs of frames that fall in one bin: bin b holds the frames f with f * bins / total = b.
  for (int from = 0; from < count;) {
    const int64_t frame = frames_done_ + from;
    const int64_t bin = frame * bins / total_frames_;
    const int64_t next = ((bin + 1) * total_frames_ + bins - 1) / bins;  // first frame of bin + 1
    const int to = static_cast<int>(std::min<int64_t>(count, next - frames_done_));
    for (Panel& panel : panels_) {
      for (Trace& t : panel.main)
        t.add(static_cast<size_t>(bin), vectors[static_cast<size_t>(t.column)],
              t.hires_column >= 0 ? vectors[static_cast<size_t>(t.hires_column)] : nullptr, from,
              to);
      for (Trace& t : panel.strip)
        t.add(static_cast<size_t>(bin), vectors[static_cast<size_t>(t.column)], nullptr, from, to);
    }
    from = to;
  }
  frames_done_ += frames;
}

namespace {

// Hands what cairo writes to the descriptor of the file that replaces the target on success.
cairo_status_t write_to_descriptor(void* closure, const unsigned char* data, unsigned int length) {
  const int descriptor = *static_cast<const int*>(closure);
  while (length > 0) {
    const ssize_t written = ::write(descriptor, data, length);
    if (written < 0) {
      if (errno == EINTR) continue;
      return CAIRO_STATUS_WRITE_ERROR;
    }
    data += written;
    length -= static_cast<unsigned int>(written);
  }
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

int64_t SignalPlot::height() const {
  int64_t height = 2 * plot_margin_height;
  for (const Panel& p : panels_) height += p.height();
  return height;
}

bool SignalPlot::can_draw(const std::string& file, std::string* why) const {
  if (is_svg(file) || height() <= plot_png_height_limit) return true;
  *why = std::to_string(panels_.size()) + " panels make a picture " + std::to_string(height()) +
         " pixels high, more than the " + std::to_string(plot_png_height_limit) +
         " a PNG can have (record fewer boxes, or write .svg)";
  return false;
}

bool SignalPlot::write(dp::files::ReplacingFile& output, const std::string& file,
                       Failure* failure) const {
  const int64_t height = this->height();
  std::string why;
  if (!can_draw(file, &why)) {
    *failure = unusable("--plot " + file + ": cannot write the plot: " + why);
    return false;
  }
  const bool svg = is_svg(file);
  int descriptor = output.descriptor();
  cairo_surface_t* surface =
      svg ? cairo_svg_surface_create_for_stream(write_to_descriptor, &descriptor, plot_width,
                                                static_cast<double>(height))
          : cairo_image_surface_create(CAIRO_FORMAT_RGB24, plot_width, static_cast<int>(height));
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);

  const TimeAxis time = time_axis(total_frames_, sample_rate_);
  const size_t bins = static_cast<size_t>(std::min<int64_t>(area_width, total_frames_));
  const bool frame_steps = static_cast<int64_t>(bins) == total_frames_;
  double y = plot_margin_height;
  for (const Panel& p : panels_) {
    set_colour(cr, text_colour);
    cairo_set_font_size(cr, 13);
    show_text(cr, p.title, area_left, y + 16);
    draw_legend(cr, p.main, y + 16);
    const Area main{area_left, y + title_height, area_width,
                    plot_panel_height - title_height - labels_height};
    draw_area(cr, main, p.main, time, bins, frame_steps, frames_done_ > 0);
    if (!p.strip.empty()) {
      const double top = y + plot_panel_height;
      const Area strip{area_left, top + 20, area_width, plot_strip_height - 20 - labels_height};
      draw_legend(cr, p.strip, top + 14);
      draw_area(cr, strip, p.strip, time, bins, frame_steps, frames_done_ > 0);
    }
    y += p.height();
  }
  cairo_destroy(cr);

  cairo_status_t status = CAIRO_STATUS_SUCCESS;
  if (svg) {
    cairo_surface_finish(surface);
    status = cairo_surface_status(surface);
  } else {
    status = cairo_surface_write_to_png_stream(surface, write_to_descriptor, &descriptor);
  }
  cairo_surface_destroy(surface);
  // The text drawn loads the font configuration, which stays cached for the process; it is
  // given back here, so that a leak checker finds nothing at exit.
  cairo_debug_reset_static_data();
  FcFini();
  if (status != CAIRO_STATUS_SUCCESS) {
    output.discard();
    *failure =
        unusable("--plot " + file + ": cannot write the plot: " + cairo_status_to_string(status));
    return false;
  }
  return true;
}

}  // namespace standin::cli
