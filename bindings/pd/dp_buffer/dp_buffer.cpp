// dp.buffer~: a named sample buffer for the dp objects in Pd, with the other host's buffer~
// behaviour. Box text `dp.buffer~ NAME [FILE] [DURATION_MS] [CHANNELS]`.
//
// The readers find a buffer by name and read the buffer view (framework/buffer.h): float32
// samples, frame after frame, its own sample rate, validity, a stamp and an in-use count. Pd
// binds objects, not views, to names, so the view lives in a small record of its own whose
// first word is the class of dp.buffer~'s sample views: that record is what is bound to the
// name and what object_classname calls "buffer~". Messages sent to the name reach the box.
//
// Pd's own arrays are not read directly: their points are 8 bytes apart, and the readers'
// loops take one sample per channel per frame; giving them a stride would slow every loop on
// both hosts. Instead `toarray ARRAY [CHANNEL]` and `fromarray ARRAY [CHANNEL]` copy a channel
// to or from a Pd array, for display and drawing.
//
// Pd runs messages and signal vectors in one thread, so the in-use count is never raised while
// a message runs here; the checks stay, as they cost nothing.
#include "buffer.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "buffer_contents.h"
#include "../adapter.h"

namespace {

using dp::buffers::allocate_samples;
using dp::buffers::frames_for_ms;
using dp::buffers::kMaxSamples;

struct BufferRecord;

// What is bound to the name: the view the readers cast to t_buffer, and its box.
struct BoundView {
  t_buffer view;  // first: b_obj.o_host holds the sample views' Pd class
  BufferRecord* owner;
};

struct BufferRecord {
  t_object header;
  BoundView* bound_view;
  t_symbol* name;
  bool bound;          // whether the view is bound to name
  double sample_rate;  // the buffer's own rate, in hertz
  bool dirty;          // written by a signal object since the contents were last read or written
};

t_class* the_class;
void* view_class;

t_buffer& view_of(BufferRecord* x) { return x->bound_view->view; }

void set_rate(BufferRecord* x, double rate) {
  x->sample_rate = rate;
  view_of(x).b_msr = static_cast<float>(rate / 1000.0);
}

bool in_use(BufferRecord* x) { return view_of(x).b_inuse.load() != 0; }

bool refuse_while_in_use(BufferRecord* x, const char* what) {
  if (!in_use(x)) return false;
  error("dp.buffer~ %s: in use by a signal object; \"%s\" refused", x->name->s_name, what);
  return true;
}

bool resize(BufferRecord* x, int64_t frames, const char* what) {
  if (refuse_while_in_use(x, what)) return false;
  std::string why;
  if (!dp::buffers::resize_contents(view_of(x), frames, &why)) {
    error("dp.buffer~ %s: \"%s\" refused: %s", x->name->s_name, what, why.c_str());
    return false;
  }
  return true;
}

void* canvas_of(BufferRecord* x) {
  dppd::Instance* instance = dppd::instance_of(x);
  return instance ? instance->canvas : nullptr;
}

bool read_file(BufferRecord* x, const std::string& file, std::string* why) {
  if (in_use(x)) {
    *why = "in use by a signal object; " + file + " not read";
    return false;
  }
  char path[4096];
  if (!dppd::pd::find_file(canvas_of(x), file.c_str(), path, sizeof path)) {
    *why = file + ": cannot be read: no such file beside the patch or on Pd's path";
    return false;
  }
  const int rate = dp::buffers::read_sound_file(view_of(x), path, file, why);
  if (!rate) return false;
  set_rate(x, rate);
  x->dirty = false;
  return true;
}

bool write_file(BufferRecord* x, const std::string& file, std::string* why) {
  char path[4096];
  dppd::pd::file_for_writing(canvas_of(x), file.c_str(), path, sizeof path);
  if (!dp::buffers::write_sound_file(view_of(x), x->sample_rate, path, file, why)) return false;
  x->dirty = false;
  return true;
}

// The channel (from 1) of a toarray/fromarray message, or 0 with a console line.
int32_t channel_of(BufferRecord* x, double channel, const char* what) {
  const int32_t channels = view_of(x).b_nchans;
  if (!(channel >= 1 && channel <= channels)) {
    error("dp.buffer~ %s: \"%s\": channel %g is not one of 1 to %d", x->name->s_name, what, channel,
          channels);
    return 0;
  }
  return static_cast<int32_t>(channel);
}

// ---- the class ----------------------------------------------------------------------------------

void* buffer_new(t_symbol*, long argc, t_atom* argv) {
  if (argc < 1 || argv[0].a_type != A_SYM || argv[0].a_w.w_sym->s_name[0] == 0) {
    error("dp.buffer~: the first argument must be the buffer's name");
    return nullptr;
  }
  t_symbol* name = argv[0].a_w.w_sym;
  long next = 1;
  t_symbol* file = nullptr;
  if (next < argc && argv[next].a_type == A_SYM) file = argv[next++].a_w.w_sym;
  double duration_ms = 0;
  int64_t channels = 1;
  if (next < argc && dppd::is_number(argv[next]))
    duration_ms = atom_getfloatarg(0, 1, &argv[next++]);
  if (next < argc && dppd::is_number(argv[next])) {
    const double c = atom_getfloatarg(0, 1, &argv[next++]);
    channels = c >= 1 ? static_cast<int64_t>(std::min(c, static_cast<double>(kMaxSamples))) : 1;
  }
  if (next < argc) error("dp.buffer~ %s: extra arguments ignored", name->s_name);

  auto* x = static_cast<BufferRecord*>(newobject(the_class));
  if (!x) return nullptr;
  x->bound_view = new BoundView{};
  x->bound_view->view.b_obj.o_host = view_class;
  new (&x->bound_view->view.b_inuse) std::atomic<int32_t>(0);
  x->bound_view->owner = x;
  x->name = name;
  set_rate(x, sys_getsr());

  std::string why;
  int64_t frames = frames_for_ms(duration_ms, x->sample_rate);
  float* samples = frames < 0 ? nullptr : allocate_samples(frames, channels, &why);
  if (!samples) {
    error("dp.buffer~ %s: %s; the buffer starts empty", name->s_name,
          frames < 0 ? "more than 2147483647 samples" : why.c_str());
    frames = 0;
    channels = 1;
    samples = allocate_samples(0, 1, &why);
  }
  dp::buffers::replace_contents(view_of(x), samples, static_cast<int32_t>(frames),
                                static_cast<int32_t>(channels));

  if (name->s_thing) {
    error("dp.buffer~ %s: the name is taken; this buffer cannot be found by it", name->s_name);
  } else {
    dppd::pd::bind(x->bound_view, name);
    x->bound = true;
  }
  if (file && !read_file(x, file->s_name, &why))
    error("dp.buffer~ %s: %s", name->s_name, why.c_str());
  return x;
}

void buffer_free(BufferRecord* x) {
  if (x->bound) dppd::pd::unbind(x->bound_view, x->name);
  std::free(view_of(x).b_samples);
  delete x->bound_view;
  z_dsp_free(reinterpret_cast<t_pxobject*>(x));
}

void buffer_read(BufferRecord* x, t_symbol* file) {
  if (refuse_while_in_use(x, "read")) return;
  std::string why;
  if (!read_file(x, file->s_name, &why)) error("dp.buffer~ %s: %s", x->name->s_name, why.c_str());
}

void buffer_write(BufferRecord* x, t_symbol* file) {
  std::string why;
  if (!write_file(x, file->s_name, &why)) error("dp.buffer~ %s: %s", x->name->s_name, why.c_str());
}

void buffer_size(BufferRecord* x, double ms) {
  resize(x, frames_for_ms(ms, x->sample_rate), "size");
}

void buffer_sizeinsamps(BufferRecord* x, double frames) {
  int64_t f = 0;
  if (frames >= static_cast<double>(kMaxSamples) + 1.0)
    f = -1;
  else if (frames > 0)
    f = static_cast<int64_t>(frames);
  resize(x, f, "sizeinsamps");
}

void buffer_clear(BufferRecord* x) {
  const size_t count =
      static_cast<size_t>(view_of(x).b_frames) * static_cast<size_t>(view_of(x).b_nchans);
  if (count) std::memset(view_of(x).b_samples, 0, count * sizeof(float));
  view_of(x).b_modtime = dp::buffers::new_stamp();
}

void buffer_sr(BufferRecord* x, double rate) {
  if (!(rate > 0) || !std::isfinite(rate)) {
    error("dp.buffer~ %s: sample rate %g refused: it must be positive", x->name->s_name, rate);
    return;
  }
  set_rate(x, rate);
  view_of(x).b_modtime = dp::buffers::new_stamp();
}

// One channel into a Pd array, which takes the buffer's length.
void buffer_toarray(BufferRecord* x, t_symbol* array, double channel) {
  const int32_t c = channel_of(x, channel == 0 ? 1 : channel, "toarray");
  if (!c) return;
  const t_buffer& b = view_of(x);
  const float* first = b.b_frames > 0 ? b.b_samples + (c - 1) : b.b_samples;
  if (!dppd::pd::array_write(array, first, b.b_nchans, b.b_frames))
    error("dp.buffer~ %s: \"toarray\": there is no array %s", x->name->s_name, array->s_name);
}

// A Pd array into one channel; the buffer takes the array's length first.
void buffer_fromarray(BufferRecord* x, t_symbol* array, double channel) {
  const int32_t c = channel_of(x, channel == 0 ? 1 : channel, "fromarray");
  if (!c) return;
  const long points = dppd::pd::array_size(array);
  if (points < 0) {
    error("dp.buffer~ %s: \"fromarray\": there is no array %s", x->name->s_name, array->s_name);
    return;
  }
  if (points != view_of(x).b_frames && !resize(x, points, "fromarray")) return;
  const t_buffer& b = view_of(x);
  if (b.b_frames > 0) dppd::pd::array_read(array, b.b_samples + (c - 1), b.b_nchans, b.b_frames);
  view_of(x).b_modtime = dp::buffers::new_stamp();
}

void print_summary(BufferRecord* x) {
  const t_buffer& b = view_of(x);
  char line[512];
  std::snprintf(line, sizeof line, "dp.buffer~ %s: %d frames, %d channel%s, %g Hz, %.2f ms%s",
                x->name->s_name, b.b_frames, b.b_nchans, b.b_nchans == 1 ? "" : "s", x->sample_rate,
                b.b_frames * 1000.0 / x->sample_rate,
                x->dirty ? ", changed by a signal object" : "");
  dppd::pd::print_line(line);
}

void buffer_info(BufferRecord* x) { print_summary(x); }

// The sample view's methods, which the objects look up through the name.
void view_dblclick(void* view) { print_summary(static_cast<BoundView*>(view)->owner); }

// Called by dp.poke~ from its perform routine: no allocation, no lock, no console.
void view_dirty(void* view) { static_cast<BoundView*>(view)->owner->dirty = true; }

void view_forward(void* view, void* selector, int argc, const dppd::Atom* argv) {
  dppd::Instance* instance = dppd::instance_of(static_cast<BoundView*>(view)->owner);
  dppd::adapter::message(instance, 0, selector, argc, argv);
}

}  // namespace

DP_PLUGIN_MAIN {
  view_class = dppd::pd::make_view_class(view_dblclick, view_dirty, view_forward);
  setup(&the_class, reinterpret_cast<method>(buffer_new), reinterpret_cast<method>(buffer_free),
        sizeof(BufferRecord), nullptr, A_GIMME, 0);
  addmess(reinterpret_cast<method>(buffer_read), "read", A_SYM, 0);
  addmess(reinterpret_cast<method>(buffer_write), "write", A_SYM, 0);
  addmess(reinterpret_cast<method>(buffer_size), "size", A_FLOAT, 0);
  addmess(reinterpret_cast<method>(buffer_sizeinsamps), "sizeinsamps", A_FLOAT, 0);
  addmess(reinterpret_cast<method>(buffer_clear), "clear", 0);
  addmess(reinterpret_cast<method>(buffer_sr), "sr", A_FLOAT, 0);
  addmess(reinterpret_cast<method>(buffer_toarray), "toarray", A_SYM, A_DEFFLOAT, 0);
  addmess(reinterpret_cast<method>(buffer_fromarray), "fromarray", A_SYM, A_DEFFLOAT, 0);
  addmess(reinterpret_cast<method>(buffer_info), "info", 0);
  addmess(reinterpret_cast<method>(buffer_info), "dblclick", A_CANT, 0);
  return 0;
}
