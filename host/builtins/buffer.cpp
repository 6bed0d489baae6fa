// buffer~: the host's named sample buffer. Box text `buffer~ NAME [FILE] [DURATION_MS]
// [CHANNELS]`. The record begins with the buffer view that the buffer objects read
// (framework/buffer.h); the host's own fields follow it. A buffer~ binds itself to its name's
// symbol, so that objects find it by name, and unbinds when it is freed.
//
// Samples are float32, frame after frame, allocated to their exact size. Contents are replaced
// (read, size, sizeinsamps) only while no perform routine holds the in-use count; otherwise the
// message is refused with a console line, so that memory a reader may hold is never freed.
// Everything here runs on the host's one message thread, between vectors.
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>

#include "../../host_common/buffer_contents.h"
#include "../buffers.h"
#include "../runtime.h"

namespace {

namespace fs = std::filesystem;

using dp::buffers::allocate_samples;
using dp::buffers::frames_for_ms;
using dp::buffers::kMaxSamples;

struct BufferRecord {
  t_buffer view;  // first: the objects cast the bound object to t_buffer
  t_symbol* name;
  bool bound;          // whether name->s_thing is this buffer
  double sample_rate;  // the buffer's own rate, in hertz
  int64_t dblclicks;
  int64_t dirties;
  bool dirty;  // written by a perform routine since the contents were last read or written
};

t_class* the_class;

std::string name_of(const BufferRecord* x) { return x->name->s_name; }

void set_rate(BufferRecord* x, double rate) {
  x->sample_rate = rate;
  x->view.b_msr = static_cast<float>(rate / 1000.0);
}

bool in_use(const BufferRecord* x) { return x->view.b_inuse.load() != 0; }

bool refuse_while_in_use(const BufferRecord* x, const char* what) {
  if (!in_use(x)) return false;
  error("buffer~ %s: in use by a signal object; \"%s\" refused", x->name->s_name, what);
  return true;
}

bool resize(BufferRecord* x, int64_t frames, const char* what) {
  if (refuse_while_in_use(x, what)) return false;
  std::string why;
  if (!dp::buffers::resize_contents(x->view, frames, &why)) {
    error("buffer~ %s: \"%s\" refused: %s", x->name->s_name, what, why.c_str());
    return false;
  }
  return true;
}

// A relative file name is looked for in the current folder, then in the host's search folders.
fs::path resolve(const std::string& file) {
  const fs::path given(file);
  std::error_code ec;
  if (given.is_absolute() || fs::exists(given, ec)) return given;
  for (const std::string& folder : dphost::search_paths()) {
    const fs::path candidate = fs::path(folder) / given;
    if (fs::exists(candidate, ec)) return candidate;
  }
  return given;
}

// Reads a whole sound file into new memory: its frames, channels and rate.
bool read_file(BufferRecord* x, const std::string& file, std::string* why) {
  if (in_use(x)) {
    *why = "buffer~ " + name_of(x) + " is in use by a signal object; " + file + " not read";
    return false;
  }
  const int rate = dp::buffers::read_sound_file(x->view, resolve(file).c_str(), file, why);
  if (!rate) return false;
  set_rate(x, rate);
  x->dirty = false;
  return true;
}

bool write_file(BufferRecord* x, const std::string& file, std::string* why) {
  if (!dp::buffers::write_sound_file(x->view, x->sample_rate, file.c_str(), file, why))
    return false;
  x->dirty = false;
  return true;
}

// ---- the class ----------------------------------------------------------------------------------

void* buffer_new(t_symbol*, long argc, t_atom* argv) {
  if (argc < 1 || argv[0].a_type != A_SYM || argv[0].a_w.w_sym->s_name[0] == 0) {
    error("buffer~: the first argument must be the buffer's name");
    return nullptr;
  }
  t_symbol* name = argv[0].a_w.w_sym;
  long next = 1;
  t_symbol* file = nullptr;
  if (next < argc && argv[next].a_type == A_SYM) file = argv[next++].a_w.w_sym;
  double duration_ms = 0;
  int64_t channels = 1;
  if (next < argc && dphost::is_number(argv[next]))
    duration_ms = atom_getfloatarg(0, 1, &argv[next++]);
  if (next < argc && dphost::is_number(argv[next])) {
    const double c = atom_getfloatarg(0, 1, &argv[next++]);
    channels = c >= 1 ? static_cast<int64_t>(std::min(c, static_cast<double>(kMaxSamples))) : 1;
  }
  if (next < argc) error("buffer~ %s: extra arguments ignored", name->s_name);

  auto* x = static_cast<BufferRecord*>(newobject(the_class));
  new (&x->view.b_inuse) std::atomic<int32_t>(0);
  x->name = name;
  set_rate(x, sys_getsr());

  std::string why;
  int64_t frames = frames_for_ms(duration_ms, x->sample_rate);
  float* samples = frames < 0 ? nullptr : allocate_samples(frames, channels, &why);
  if (!samples) {
    error("buffer~ %s: %s; the buffer starts empty", name->s_name,
          frames < 0 ? "more than 2147483647 samples" : why.c_str());
    frames = 0;
    channels = 1;
    samples = allocate_samples(0, 1, &why);
  }
  dp::buffers::replace_contents(x->view, samples, static_cast<int32_t>(frames),
                                static_cast<int32_t>(channels));

  if (name->s_thing) {
    error("buffer~ %s: the name is taken; this buffer~ cannot be found by it", name->s_name);
  } else {
    name->s_thing = &x->view.b_obj;
    x->bound = true;
  }
  // A file replaces the size given before it; if it cannot be read, that size stays.
  if (file && !read_file(x, file->s_name, &why)) error("buffer~ %s: %s", name->s_name, why.c_str());
  return x;
}

void buffer_free(BufferRecord* x) {
  if (x->bound && x->name->s_thing == &x->view.b_obj) x->name->s_thing = nullptr;
  if (in_use(x)) {
    // Freed under a reader: the memory is left to it rather than pulled away.
    error("buffer~ %s: freed while in use; its samples are not freed", x->name->s_name);
    return;
  }
  std::free(x->view.b_samples);
  x->view.b_samples = nullptr;
}

void buffer_read(BufferRecord* x, t_symbol* file) {
  if (refuse_while_in_use(x, "read")) return;
  std::string why;
  if (!read_file(x, file->s_name, &why)) error("buffer~ %s: %s", x->name->s_name, why.c_str());
}

void buffer_write(BufferRecord* x, t_symbol* file) {
  std::string why;
  if (!write_file(x, file->s_name, &why)) error("buffer~ %s: %s", x->name->s_name, why.c_str());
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
      static_cast<size_t>(x->view.b_frames) * static_cast<size_t>(x->view.b_nchans);
  if (count) std::memset(x->view.b_samples, 0, count * sizeof(float));
  x->view.b_modtime = dp::buffers::new_stamp();
}

void buffer_sr(BufferRecord* x, double rate) {
  if (!(rate > 0) || !std::isfinite(rate)) {
    error("buffer~ %s: sample rate %g refused: it must be positive", x->name->s_name, rate);
    return;
  }
  set_rate(x, rate);
  x->view.b_modtime = dp::buffers::new_stamp();
}

void buffer_dblclick(BufferRecord* x) {
  ++x->dblclicks;
  const t_buffer& b = x->view;
  char line[256];
  std::snprintf(line, sizeof line, "buffer~ %s: %d frames, %d channel%s, %g Hz, %.2f ms%s",
                x->name->s_name, b.b_frames, b.b_nchans, b.b_nchans == 1 ? "" : "s", x->sample_rate,
                b.b_frames * 1000.0 / x->sample_rate,
                x->dirty ? ", changed by a signal object" : "");
  dphost::console_print(line);
}

// Called by dp.poke~ from its perform routine: no allocation, no lock, no console.
void buffer_dirty(BufferRecord* x) {
  ++x->dirties;
  x->dirty = true;
}

void buffer_main() {
  setup(&the_class, reinterpret_cast<method>(buffer_new), reinterpret_cast<method>(buffer_free),
        sizeof(BufferRecord), nullptr, A_GIMME, 0);
  addmess(reinterpret_cast<method>(buffer_read), "read", A_SYM, 0);
  addmess(reinterpret_cast<method>(buffer_write), "write", A_SYM, 0);
  addmess(reinterpret_cast<method>(buffer_size), "size", A_FLOAT, 0);
  addmess(reinterpret_cast<method>(buffer_sizeinsamps), "sizeinsamps", A_FLOAT, 0);
  addmess(reinterpret_cast<method>(buffer_clear), "clear", 0);
  addmess(reinterpret_cast<method>(buffer_sr), "sr", A_FLOAT, 0);
  addmess(reinterpret_cast<method>(buffer_dblclick), "dblclick", A_CANT, 0);
  addmess(reinterpret_cast<method>(buffer_dirty), "dirty", A_CANT, 0);
}

const bool registered = (dphost::register_host_class("buffer~", buffer_main), true);

BufferRecord* find_record(const std::string& name) {
  t_object* thing = gensym(name.c_str())->s_thing;
  if (!thing || object_classname(thing) != gensym("buffer~")) return nullptr;
  return reinterpret_cast<BufferRecord*>(thing);
}

}  // namespace

namespace dphost {

t_buffer* find_host_buffer(const std::string& name) {
  BufferRecord* x = find_record(name);
  return x ? &x->view : nullptr;
}

bool load_buffer_file(const std::string& name, const std::string& file, std::string* why) {
  BufferRecord* x = find_record(name);
  if (!x) {
    *why = file + ": not loaded: there is no buffer~ " + name;
    return false;
  }
  return read_file(x, file, why);
}

bool save_buffer_file(const std::string& name, const std::string& file, std::string* why) {
  BufferRecord* x = find_record(name);
  if (!x) {
    *why = file + ": not saved: there is no buffer~ " + name;
    return false;
  }
  return write_file(x, file, why);
}

BufferCalls buffer_calls(const std::string& name) {
  BufferRecord* x = find_record(name);
  if (!x) return {};
  return {x->dblclicks, x->dirties};
}

}  // namespace dphost
