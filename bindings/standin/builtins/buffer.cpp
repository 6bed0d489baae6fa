// buffer~: the host's named sample buffer. Box text `buffer~ NAME [FILE] [DURATION_MS]
// [CHANNELS]`. The record begins with the buffer view that the buffer objects read
// (framework/buffer.h); the host's own fields follow it. A buffer~ binds itself to its name's
// symbol, so that objects find it by name, and unbinds when it is freed.
//
// Samples are float32, frame after frame, allocated to their exact size. Every change of the
// contents (read, size, sizeinsamps, clear, sr) keeps readers out while it is made: the valid
// flag is cleared, the in-use count waited down to zero, the change made, and the flag set
// again, so that a perform routine on the chain thread never reads memory being freed or
// changed. A reader that finds the flag clear plays silence for that vector. Freeing a buffer~
// unbinds its name first and waits for the chain to begin a vector, so that no reader still
// holds a reference found before. Everything here runs on the message side.
//
// With no chain thread running, a raised in-use count cannot fall (nothing holds it but a
// perform routine, and none is running): a change that frees memory (read, size, sizeinsamps)
// is then refused with a console line rather than waited for forever; clear and sr, which free
// nothing, go ahead.
#include <sndfile.h>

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
#include <thread>

#include "buffer_contents.h"
#include "../buffers.h"
#include "replacing_file.h"
#include "../runtime.h"
#include "sound_formats.h"

namespace {

using dp::buffers::allocate_samples;
using dp::buffers::frames_for_ms;
using dp::buffers::kMaxSamples;

namespace fs = std::filesystem;

struct BufferRecord {
  t_buffer view;  // first: the objects cast the bound object to t_buffer
  t_symbol* name;
  bool bound;          // whether name->s_thing is this buffer
  double sample_rate;  // the buffer's own rate, in hertz
  int64_t dblclicks;
  // Set by dp.poke~'s perform routine, read on the message side.
  std::atomic<int64_t> dirties;
  std::atomic<bool> dirty;  // written by a perform routine since last read or written
};

t_class* the_class;

std::string name_of(const BufferRecord* x) { return x->name->s_name; }

void set_rate(BufferRecord* x, double rate) {
  x->sample_rate = rate;
  x->view.b_msr = static_cast<float>(rate / 1000.0);
}

bool in_use(const BufferRecord* x) { return x->view.b_inuse.load() != 0; }

// A raised count that no running chain can lower: the change cannot wait for it.
bool refuse_while_in_use(const BufferRecord* x, const char* what) {
  if (!in_use(x) || standin::chain_thread_running()) return false;
  error("buffer~ %s: in use by a signal object; \"%s\" refused", x->name->s_name, what);
  return true;
}

// Keeps readers out: clears the valid flag, then waits for every reader that raised the count
// before it saw the flag to lower it again (a count no running chain can lower is not waited
// for: the callers that free memory have refused the change already).
void begin_change(BufferRecord* x) {
  std::atomic_ref<int32_t>(x->view.b_valid).store(0);
  while (in_use(x) && standin::chain_thread_running()) std::this_thread::yield();
}

void end_change(BufferRecord* x) {
  x->view.b_modtime = dp::buffers::new_stamp();
  std::atomic_ref<int32_t>(x->view.b_valid).store(1);
}

// Swaps in new contents; the old memory is freed once no reader can hold it.
void replace_contents(BufferRecord* x, float* samples, int32_t frames, int32_t channels) {
  t_buffer& b = x->view;
  begin_change(x);
  float* old = b.b_samples;
  b.b_samples = samples;
  b.b_frames = frames;
  b.b_nchans = channels;
  end_change(x);
  std::free(old);
}

// Resizes to `frames`, keeping the frames that both sizes have and zeroing the rest.
bool resize(BufferRecord* x, int64_t frames, const char* what) {
  if (refuse_while_in_use(x, what)) return false;
  std::string why;
  const int32_t channels = x->view.b_nchans;
  float* samples = frames < 0 ? nullptr : allocate_samples(frames, channels, &why);
  if (!samples) {
    if (frames < 0) why = "more than 2147483647 samples";
    error("buffer~ %s: \"%s\" refused: %s", x->name->s_name, what, why.c_str());
    return false;
  }
  // The frames kept are copied once no reader (dp.poke~ writes) can change them.
  t_buffer& b = x->view;
  begin_change(x);
  const int64_t kept = std::min<int64_t>(frames, b.b_frames);
  if (kept > 0)
    std::memcpy(samples, b.b_samples, static_cast<size_t>(kept * channels) * sizeof(float));
  float* old = b.b_samples;
  b.b_samples = samples;
  b.b_frames = static_cast<int32_t>(frames);
  end_change(x);
  std::free(old);
  return true;
}

// A relative file name is looked for in the current folder, then in the host's search folders.
fs::path resolve(const std::string& file) {
  const fs::path given(file);
  std::error_code ec;
  if (given.is_absolute() || fs::exists(given, ec)) return given;
  for (const std::string& folder : standin::search_paths()) {
    const fs::path candidate = fs::path(folder) / given;
    if (fs::exists(candidate, ec)) return candidate;
  }
  return given;
}

// Reads a whole sound file into new memory: its frames, channels and rate.
bool read_file(BufferRecord* x, const std::string& file, std::string* why) {
  if (in_use(x) && !standin::chain_thread_running()) {
    *why = "buffer~ " + name_of(x) + " is in use by a signal object; " + file + " not read";
    return false;
  }
  const fs::path path = resolve(file);
  if (!dp::buffers::is_regular_file_or_missing(path.c_str(), file, why)) return false;
  SF_INFO info{};
  SNDFILE* sound = sf_open(path.c_str(), SFM_READ, &info);
  if (!sound) {
    *why = file + ": cannot be read: " + sf_strerror(nullptr);
    return false;
  }
  std::string reason;
  float* samples = allocate_samples(info.frames, info.channels, &reason);
  if (!samples || info.samplerate <= 0) {
    sf_close(sound);
    std::free(samples);
    *why = file + ": cannot be read: " + (samples ? "no sample rate" : reason);
    return false;
  }
  const sf_count_t read = sf_readf_float(sound, samples, info.frames);
  sf_close(sound);
  int64_t frames = info.frames;
  if (read < info.frames) {
    // A file shorter than its header says: keep what was there, at its exact size.
    frames = std::max<sf_count_t>(read, 0);
    float* shorter = allocate_samples(frames, info.channels, &reason);
    if (!shorter) {
      std::free(samples);
      *why = file + ": cannot be read: " + reason;
      return false;
    }
    std::memcpy(shorter, samples, static_cast<size_t>(frames * info.channels) * sizeof(float));
    std::free(samples);
    samples = shorter;
  }
  begin_change(x);
  float* old = x->view.b_samples;
  x->view.b_samples = samples;
  x->view.b_frames = static_cast<int32_t>(frames);
  x->view.b_nchans = info.channels;
  set_rate(x, info.samplerate);
  end_change(x);
  std::free(old);
  x->dirty = false;
  return true;
}

// Writes to a temporary file beside the target, which replaces it only once complete.
bool write_file(BufferRecord* x, const std::string& file, std::string* why) {
  const fs::path path(file);
  SF_INFO info{};
  info.samplerate = static_cast<int>(std::lround(std::min(x->sample_rate, 2147483647.0)));
  info.channels = x->view.b_nchans;
  info.format = dp::buffers::sound_file_format(path.c_str());
  if (info.samplerate < 1) info.samplerate = 1;
  const sf_count_t frames = x->view.b_frames;
  std::string reason;
  if (!dp::files::format_can_hold(info.format, frames, info.channels, &reason)) {
    *why = file + ": cannot be written: " + reason;
    return false;
  }
  dp::files::ReplacingFile output;
  if (!output.open(file, &reason)) {
    *why = file + ": cannot be written: " + reason;
    return false;
  }
  SNDFILE* sound = dp::files::open_sound_for_writing(output.descriptor(), &info);
  if (!sound) {
    *why = file + ": cannot be written: " + sf_strerror(nullptr);
    return false;
  }
  // Integer formats clip values beyond -1 to 1 instead of wrapping them round.
  sf_command(sound, SFC_SET_CLIPPING, nullptr, SF_TRUE);
  const sf_count_t written = frames > 0 ? sf_writef_float(sound, x->view.b_samples, frames) : 0;
  const std::string write_error = sf_strerror(sound);
  const int closed = sf_close(sound);
  if (written != frames || closed != 0) {
    *why = file + ": cannot be written: " + write_error;
    return false;
  }
  if (!output.commit(&reason)) {
    *why = file + ": cannot be written: " + reason;
    return false;
  }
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
  if (next < argc && standin::is_number(argv[next]))
    duration_ms = atom_getfloatarg(0, 1, &argv[next++]);
  if (next < argc && standin::is_number(argv[next])) {
    const double c = atom_getfloatarg(0, 1, &argv[next++]);
    channels = c >= 1 ? static_cast<int64_t>(std::min(c, static_cast<double>(kMaxSamples))) : 1;
  }
  if (next < argc) error("buffer~ %s: extra arguments ignored", name->s_name);

  auto* x = static_cast<BufferRecord*>(newobject(the_class));
  new (&x->view.b_inuse) std::atomic<int32_t>(0);
  new (&x->dirties) std::atomic<int64_t>(0);
  new (&x->dirty) std::atomic<bool>(false);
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
  replace_contents(x, samples, static_cast<int32_t>(frames), static_cast<int32_t>(channels));

  std::atomic_ref<t_object*> thing(name->s_thing);
  if (thing.load()) {
    error("buffer~ %s: the name is taken; this buffer~ cannot be found by it", name->s_name);
  } else {
    thing.store(&x->view.b_obj);
    x->bound = true;
  }
  // A file replaces the size given before it; if it cannot be read, that size stays.
  if (file && !read_file(x, file->s_name, &why)) error("buffer~ %s: %s", name->s_name, why.c_str());
  return x;
}

void buffer_free(BufferRecord* x) {
  std::atomic_ref<t_object*> thing(x->name->s_thing);
  if (x->bound && thing.load() == &x->view.b_obj) thing.store(nullptr);
  // A reader may have found the buffer by its name just before; once the chain has begun
  // another vector, every reader looks the name up again and finds it unbound.
  standin::wait_for_next_vector();
  if (in_use(x) && !standin::chain_thread_running()) {
    // Freed under a reader: the memory is left to it rather than pulled away.
    error("buffer~ %s: freed while in use; its samples are not freed", x->name->s_name);
    return;
  }
  begin_change(x);
  std::free(x->view.b_samples);
  x->view.b_samples = nullptr;
}

void buffer_read(BufferRecord* x, t_symbol* file) {
  if (refuse_while_in_use(x, "read")) return;
  std::string why;
  if (!read_file(x, file->s_name, &why)) error("buffer~ %s: %s", x->name->s_name, why.c_str());
}

void buffer_write(BufferRecord* x, t_symbol* file) {
  if (const char* refused = standin::patch_writes_refused()) {
    error("buffer~ %s: write %s refused: %s", x->name->s_name, file->s_name, refused);
    return;
  }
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
  begin_change(x);
  const size_t count =
      static_cast<size_t>(x->view.b_frames) * static_cast<size_t>(x->view.b_nchans);
  if (count) std::memset(x->view.b_samples, 0, count * sizeof(float));
  end_change(x);
}

void buffer_sr(BufferRecord* x, double rate) {
  if (!(rate > 0) || !std::isfinite(rate)) {
    error("buffer~ %s: sample rate %g refused: it must be positive", x->name->s_name, rate);
    return;
  }
  begin_change(x);
  set_rate(x, rate);
  end_change(x);
}

void buffer_dblclick(BufferRecord* x) {
  ++x->dblclicks;
  const t_buffer& b = x->view;
  char line[256];
  std::snprintf(line, sizeof line, "buffer~ %s: %d frames, %d channel%s, %g Hz, %.2f ms%s",
                x->name->s_name, b.b_frames, b.b_nchans, b.b_nchans == 1 ? "" : "s", x->sample_rate,
                b.b_frames * 1000.0 / x->sample_rate,
                x->dirty ? ", changed by a signal object" : "");
  standin::console_print(line);
}

// Called by dp.poke~ from its perform routine: no allocation, no lock, no console.
void buffer_dirty(BufferRecord* x) {
  x->dirties.fetch_add(1, std::memory_order_relaxed);
  x->dirty.store(true, std::memory_order_relaxed);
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

const bool registered = (standin::register_host_class("buffer~", buffer_main), true);

BufferRecord* find_record(const std::string& name) {
  t_object* thing = gensym(name.c_str())->s_thing;
  if (!thing || object_classname(thing) != gensym("buffer~")) return nullptr;
  return reinterpret_cast<BufferRecord*>(thing);
}

}  // namespace

namespace standin {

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

bool buffer_fits_file(const std::string& name, const std::string& file, std::string* why) {
  BufferRecord* x = find_record(name);
  if (!x) return true;
  std::string reason;
  if (dp::files::format_can_hold(dp::buffers::sound_file_format(file.c_str()), x->view.b_frames,
                      x->view.b_nchans, &reason))
    return true;
  *why = file + ": cannot be written: " + reason;
  return false;
}

BufferCalls buffer_calls(const std::string& name) {
  BufferRecord* x = find_record(name);
  if (!x) return {};
  return {x->dblclicks, x->dirties};
}

}  // namespace standin
