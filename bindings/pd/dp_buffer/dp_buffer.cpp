// dp.buffer~: a named sample buffer for the dp objects in Pd, the buffer class every binding
// shares (bindings/core/buffer_class.h). Box text `dp.buffer~ NAME [FILE] [DURATION_MS]
// [CHANNELS]`.
//
// The readers find a buffer by name and read the buffer view (framework/buffer.h). Pd binds
// objects, not views, to names, so the view lives in a small record of its own whose first word
// is the class of dp.buffer~'s sample views: that record is what is bound to the name and what
// object_classname calls "buffer~". Messages sent to the name reach the box.
//
// Pd's own arrays are not read directly: their points are 8 bytes apart, and the readers'
// loops take one sample per channel per frame; giving them a stride would slow every loop on
// both hosts. Instead `toarray ARRAY [CHANNEL]` and `fromarray ARRAY [CHANNEL]` copy a channel
// to or from a Pd array, for display and drawing, and `info` prints the summary line.
//
// Pd runs messages and signal vectors in one thread: no reader ever runs beside a message.
#include <cstring>
#include <new>
#include <string>

#include "../adapter.h"
#include "buffer.h"
#include "buffer_class.h"

namespace {

using dp::core::buffers::BufferState;

void* view_class;

// What is bound to the name: the view the readers cast to t_buffer, and its box's state.
struct BoundView {
  t_buffer view;  // first: b_obj.o_host holds the sample views' Pd class
  BufferState* state;
};

struct BufferRecord {
  t_object header;
  BufferState state;
  BoundView* bound_view;
};

BufferRecord* record_of(void* record) { return static_cast<BufferRecord*>(record); }

void* canvas_of(void* record) {
  dppd::Instance* instance = dppd::instance_of(record);
  return instance ? instance->canvas : nullptr;
}

// The channel (from 1) of a toarray/fromarray message, or 0 with a console line.
int32_t channel_of(BufferState& x, double channel, const char* what) {
  const int32_t channels = x.view->b_nchans;
  if (!(channel >= 1 && channel <= channels)) {
    error("dp.buffer~ %s: \"%s\": channel %g is not one of 1 to %d", x.name->s_name, what,
          channel, channels);
    return 0;
  }
  return static_cast<int32_t>(channel);
}

// One channel into a Pd array, which takes the buffer's length.
void buffer_toarray(BufferRecord* r, t_symbol* array, double channel) {
  BufferState& x = r->state;
  const int32_t c = channel_of(x, channel == 0 ? 1 : channel, "toarray");
  if (!c) return;
  const t_buffer& b = *x.view;
  const float* first = b.b_frames > 0 ? b.b_samples + (c - 1) : b.b_samples;
  if (!dppd::pd::array_write(array, first, b.b_nchans, b.b_frames))
    error("dp.buffer~ %s: \"toarray\": there is no array %s", x.name->s_name, array->s_name);
}

// A Pd array into one channel; the buffer takes the array's length first.
void buffer_fromarray(BufferRecord* r, t_symbol* array, double channel) {
  BufferState& x = r->state;
  const int32_t c = channel_of(x, channel == 0 ? 1 : channel, "fromarray");
  if (!c) return;
  const long points = dppd::pd::array_size(array);
  if (points < 0) {
    error("dp.buffer~ %s: \"fromarray\": there is no array %s", x.name->s_name, array->s_name);
    return;
  }
  if (points != x.view->b_frames && !dp::core::buffers::resize(x, points, "fromarray")) return;
  dp::core::buffers::begin_change(x);
  const t_buffer& b = *x.view;
  if (b.b_frames > 0) dppd::pd::array_read(array, b.b_samples + (c - 1), b.b_nchans, b.b_frames);
  dp::core::buffers::end_change(x);
}

void buffer_info(BufferRecord* r) { dp::core::buffers::print_summary(r->state); }

// The sample view's methods, which the objects look up through the name.
void view_dblclick(void* view) { dp::core::buffers::print_summary(*static_cast<BoundView*>(view)->state); }

// Called by dp.poke~ from its perform routine: no allocation, no lock, no console.
void view_dirty(void* view) { dp::core::buffers::mark_dirty(*static_cast<BoundView*>(view)->state); }

void view_forward(void* view, void* selector, int argc, const dppd::Atom* argv) {
  dppd::Instance* instance = dppd::instance_of(static_cast<BoundView*>(view)->state->record);
  dppd::adapter::message(instance, 0, selector, argc, argv);
}

}  // namespace

namespace dp::core::buffer_binding {

const char* const class_name = "dp.buffer~";

int32_t record_size() { return static_cast<int32_t>(sizeof(BufferRecord)); }

BufferState* open(void* record) {
  BufferRecord* r = record_of(record);
  new (&r->state) BufferState{};
  r->bound_view = new BoundView{};
  r->bound_view->view.b_obj.o_host = view_class;
  new (&r->bound_view->view.b_inuse) std::atomic<int32_t>(0);
  r->bound_view->state = &r->state;
  r->state.view = &r->bound_view->view;
  return &r->state;
}

BufferState* state_of(void* record) { return &record_of(record)->state; }

void close(void* record) {
  delete record_of(record)->bound_view;
  record_of(record)->bound_view = nullptr;
}

bool bind(BufferState& x) {
  if (x.name->s_thing) return false;
  dppd::pd::bind(record_of(x.record)->bound_view, x.name);
  return true;
}

void unbind(BufferState& x) { dppd::pd::unbind(record_of(x.record)->bound_view, x.name); }

bool readers_beside() { return false; }

void wait_for_readers() {}

bool find_for_reading(void* record, const std::string& file, std::string* path, std::string* why) {
  char found[4096];
  if (!dppd::pd::find_file(canvas_of(record), file.c_str(), found, sizeof found)) {
    *why = file + ": cannot be read: no such file beside the patch or on Pd's path";
    return false;
  }
  *path = found;
  return true;
}

const char* write_refused() { return nullptr; }

std::string path_for_writing(void* record, const std::string& file) {
  char path[4096];
  dppd::pd::file_for_writing(canvas_of(record), file.c_str(), path, sizeof path);
  return path;
}

void print(const std::string& line) { dppd::pd::print_line(line.c_str()); }

}  // namespace dp::core::buffer_binding

DP_PLUGIN_MAIN {
  view_class = dppd::pd::make_view_class(view_dblclick, view_dirty, view_forward);
  dp::core::buffers::register_buffer_class();
  addmess(reinterpret_cast<method>(buffer_toarray), "toarray", A_SYM, A_DEFFLOAT, 0);
  addmess(reinterpret_cast<method>(buffer_fromarray), "fromarray", A_SYM, A_DEFFLOAT, 0);
  addmess(reinterpret_cast<method>(buffer_info), "info", 0);
  return 0;
}
