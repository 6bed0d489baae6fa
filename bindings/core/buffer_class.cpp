// The named sample buffer class every binding with buffers registers (buffer_class.h).
#include "buffer_class.h"

#include <sndfile.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "buffer_contents.h"
#include "calls.h"
#include "replacing_file.h"
#include "sound_formats.h"

namespace dp::core::buffers {
namespace {

namespace binding = dp::core::buffer_binding;
using dp::buffers::allocate_samples;
using dp::buffers::frames_for_ms;
using dp::buffers::kMaxSamples;

t_class* the_class;

const char* name_of(const BufferState& x) { return x.name->s_name; }

// "buffer~ NAME", the start of the class's console lines.
std::string who(const BufferState& x) { return std::string(binding::class_name) + " " + name_of(x); }

void set_rate(BufferState& x, double rate) {
  x.sample_rate = rate;
  x.view->b_msr = static_cast<float>(rate / 1000.0);
}

// A raised count that no running reader can lower: the change cannot wait for it.
bool refuse_while_in_use(const BufferState& x, const char* what) {
  if (!in_use(x) || binding::readers_beside()) return false;
  error("%s: in use by a signal object; \"%s\" refused", who(x).c_str(), what);
  return true;
}

// New memory in place of the old, once no reader can hold it.
void swap_in(BufferState& x, float* samples, int32_t frames, int32_t channels) {
  begin_change(x);
  float* old = x.view->b_samples;
  x.view->b_samples = samples;
  x.view->b_frames = frames;
  x.view->b_nchans = channels;
  end_change(x);
  std::free(old);
}

// A sound file's contents in new memory.
struct SoundContents {
  float* samples = nullptr;
  int64_t frames = 0;
  int channels = 0;
  int rate = 0;
};

// Reads the whole file at `path`; false with the reason when it cannot (a FIFO or a folder is
// refused before it is opened: opening a FIFO would wait for a writer for ever).
bool read_contents(const std::string& path, const std::string& file, SoundContents* out,
                   std::string* why) {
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
  *out = {samples, frames, info.channels, info.samplerate};
  return true;
}

// What a failed libsndfile call or write says, or the system's reason when libsndfile has none.
std::string write_failure(SNDFILE* sound, int saved_errno) {
  const char* reason = sf_strerror(sound);
  if (saved_errno != 0 && (!reason || !*reason || std::strncmp(reason, "No Error", 8) == 0))
    return std::strerror(saved_errno);
  return reason ? reason : "unknown reason";
}

// ---- handlers -----------------------------------------------------------------------------------

BufferState& state(void* record) { return *binding::state_of(record); }

void* buffer_new(t_symbol*, long argc, t_atom* argv) {
  const char* cls = binding::class_name;
  if (argc < 1 || argv[0].a_type != A_SYM || argv[0].a_w.w_sym->s_name[0] == 0) {
    error("%s: the first argument must be the buffer's name", cls);
    return nullptr;
  }
  t_symbol* name = argv[0].a_w.w_sym;
  long next = 1;
  t_symbol* file = nullptr;
  if (next < argc && argv[next].a_type == A_SYM) file = argv[next++].a_w.w_sym;
  double duration_ms = 0;
  int64_t channels = 1;
  if (next < argc && dp::handlers::is_number(argv[next]))
    duration_ms = atom_getfloatarg(0, 1, &argv[next++]);
  if (next < argc && dp::handlers::is_number(argv[next])) {
    const double c = atom_getfloatarg(0, 1, &argv[next++]);
    channels = c >= 1 ? static_cast<int64_t>(std::min(c, static_cast<double>(kMaxSamples))) : 1;
  }
  if (next < argc) error("%s %s: extra arguments ignored", cls, name->s_name);

  void* record = newobject(the_class);
  if (!record) return nullptr;
  BufferState& x = *binding::open(record);
  x.record = record;
  x.name = name;
  set_rate(x, sys_getsr());

  std::string why;
  int64_t frames = frames_for_ms(duration_ms, x.sample_rate);
  float* samples = frames < 0 ? nullptr : allocate_samples(frames, channels, &why);
  if (!samples) {
    error("%s: %s; the buffer starts empty", who(x).c_str(),
          frames < 0 ? "more than 2147483647 samples" : why.c_str());
    frames = 0;
    channels = 1;
    samples = allocate_samples(0, 1, &why);
  }
  swap_in(x, samples, static_cast<int32_t>(frames), static_cast<int32_t>(channels));

  if (binding::bind(x))
    x.bound = true;
  else
    error("%s: the name is taken; this %s cannot be found by it", who(x).c_str(), cls);
  // A file replaces the size given before it; if it cannot be read, that size stays.
  if (file && !read_file(x, file->s_name, &why)) error("%s: %s", who(x).c_str(), why.c_str());
  return record;
}

void buffer_free(void* record) {
  BufferState& x = state(record);
  if (x.bound) binding::unbind(x);
  x.bound = false;
  // A reader may have found the buffer by its name just before; once it has finished a vector,
  // every reader looks the name up again and finds it unbound.
  binding::wait_for_readers();
  if (in_use(x) && !binding::readers_beside()) {
    // Freed under a reader: the memory is left to it rather than pulled away.
    error("%s: freed while in use; its samples are not freed", who(x).c_str());
  } else {
    begin_change(x);
    std::free(x.view->b_samples);
    x.view->b_samples = nullptr;
    binding::close(record);
  }
  z_dsp_free(static_cast<t_pxobject*>(record));
}

void buffer_read(void* record, t_symbol* file) {
  BufferState& x = state(record);
  if (refuse_while_in_use(x, "read")) return;
  std::string why;
  if (!read_file(x, file->s_name, &why)) error("%s: %s", who(x).c_str(), why.c_str());
}

void buffer_write(void* record, t_symbol* file) {
  BufferState& x = state(record);
  if (const char* refused = binding::write_refused()) {
    error("%s: write %s refused: %s", who(x).c_str(), file->s_name, refused);
    return;
  }
  std::string why;
  if (!write_file(x, file->s_name, &why)) error("%s: %s", who(x).c_str(), why.c_str());
}

void buffer_size(void* record, double ms) {
  BufferState& x = state(record);
  resize(x, frames_for_ms(ms, x.sample_rate), "size");
}

void buffer_sizeinsamps(void* record, double frames) {
  int64_t f = 0;
  if (frames >= static_cast<double>(kMaxSamples) + 1.0)
    f = -1;
  else if (frames > 0)
    f = static_cast<int64_t>(frames);
  resize(state(record), f, "sizeinsamps");
}

void buffer_clear(void* record) {
  BufferState& x = state(record);
  begin_change(x);
  const size_t count =
      static_cast<size_t>(x.view->b_frames) * static_cast<size_t>(x.view->b_nchans);
  if (count) std::memset(x.view->b_samples, 0, count * sizeof(float));
  end_change(x);
}

void buffer_sr(void* record, double rate) {
  BufferState& x = state(record);
  if (!(rate > 0) || !std::isfinite(rate)) {
    error("%s: sample rate %g refused: it must be positive", who(x).c_str(), rate);
    return;
  }
  begin_change(x);
  set_rate(x, rate);
  end_change(x);
}

void buffer_dblclick(void* record) {
  BufferState& x = state(record);
  ++x.dblclicks;
  print_summary(x);
}

void buffer_dirty(void* record) { mark_dirty(state(record)); }

}  // namespace

bool in_use(const BufferState& x) { return x.view->b_inuse.load() != 0; }

// Keeps readers out: clears the valid flag, then waits for every reader that raised the count
// before it saw the flag to lower it again (a count no running reader can lower is not waited
// for: the callers that free memory have refused the change already).
void begin_change(BufferState& x) {
  std::atomic_ref<int32_t>(x.view->b_valid).store(0);
  while (in_use(x) && binding::readers_beside()) std::this_thread::yield();
}

void end_change(BufferState& x) {
  x.view->b_modtime = dp::buffers::new_stamp();
  std::atomic_ref<int32_t>(x.view->b_valid).store(1);
}

bool resize(BufferState& x, int64_t frames, const char* what) {
  if (refuse_while_in_use(x, what)) return false;
  std::string why;
  const int32_t channels = x.view->b_nchans;
  float* samples = frames < 0 ? nullptr : allocate_samples(frames, channels, &why);
  if (!samples) {
    if (frames < 0) why = "more than 2147483647 samples";
    error("%s: \"%s\" refused: %s", who(x).c_str(), what, why.c_str());
    return false;
  }
  // The frames kept are copied once no reader (dp.poke~ writes) can change them.
  t_buffer& b = *x.view;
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

bool read_file(BufferState& x, const std::string& file, std::string* why) {
  if (in_use(x) && !binding::readers_beside()) {
    *why = who(x) + " is in use by a signal object; " + file + " not read";
    return false;
  }
  std::string path;
  if (!binding::find_for_reading(x.record, file, &path, why)) return false;
  SoundContents contents;
  if (!read_contents(path, file, &contents, why)) return false;
  begin_change(x);
  float* old = x.view->b_samples;
  x.view->b_samples = contents.samples;
  x.view->b_frames = static_cast<int32_t>(contents.frames);
  x.view->b_nchans = contents.channels;
  set_rate(x, contents.rate);
  end_change(x);
  std::free(old);
  x.dirty = false;
  return true;
}

bool fits_file(const BufferState& x, const std::string& file, std::string* why) {
  std::string reason;
  if (dp::files::format_can_hold(dp::buffers::sound_file_format(file.c_str()), x.view->b_frames,
                                 x.view->b_nchans, &reason))
    return true;
  *why = file + ": cannot be written: " + reason;
  return false;
}

bool write_file(BufferState& x, const std::string& file, std::string* why) {
  if (!fits_file(x, file, why)) return false;
  const std::string path = binding::path_for_writing(x.record, file);
  SF_INFO info{};
  // A header holds a whole number of hertz, at least 1.
  info.samplerate = static_cast<int>(std::lround(std::min(x.sample_rate, 2147483647.0)));
  info.channels = x.view->b_nchans;
  info.format = dp::buffers::sound_file_format(path.c_str());
  if (info.samplerate < 1) info.samplerate = 1;
  const sf_count_t frames = x.view->b_frames;
  std::string reason;
  dp::files::ReplacingFile output;
  if (!output.open(path, &reason)) {
    *why = file + ": cannot be written: " + reason;
    return false;
  }
  SNDFILE* sound = dp::files::open_sound_for_writing(output.descriptor(), &info);
  if (!sound) {
    *why = file + ": cannot be written: " + write_failure(nullptr, errno);
    return false;
  }
  // Integer formats clip values beyond -1 to 1 instead of wrapping them round.
  sf_command(sound, SFC_SET_CLIPPING, nullptr, SF_TRUE);
  errno = 0;
  const sf_count_t written = frames > 0 ? sf_writef_float(sound, x.view->b_samples, frames) : 0;
  const int write_errno = errno;
  const std::string write_error = write_failure(sound, write_errno);
  errno = 0;
  const int closed = sf_close(sound);
  const int close_errno = errno;
  if (written != frames || closed != 0) {
    *why = file + ": cannot be written: " +
           (written != frames ? write_error : write_failure(nullptr, close_errno));
    return false;
  }
  if (!output.commit(&reason)) {
    *why = file + ": cannot be written: " + reason;
    return false;
  }
  x.dirty = false;
  return true;
}

// Perform routines run on one thread (the chain's), so the count needs no locked step: a
// relaxed load and store, which the message side reads whole.
void mark_dirty(BufferState& x) {
  x.dirties.store(x.dirties.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  x.dirty.store(true, std::memory_order_relaxed);
}

void print_summary(BufferState& x) {
  const t_buffer& b = *x.view;
  char line[512];
  std::snprintf(line, sizeof line, "%s: %d frames, %d channel%s, %g Hz, %.2f ms%s", who(x).c_str(),
                b.b_frames, b.b_nchans, b.b_nchans == 1 ? "" : "s", x.sample_rate,
                b.b_frames * 1000.0 / x.sample_rate,
                x.dirty ? ", changed by a signal object" : "");
  binding::print(line);
}

void register_buffer_class() {
  setup(&the_class, reinterpret_cast<method>(buffer_new), reinterpret_cast<method>(buffer_free),
        binding::record_size(), nullptr, A_GIMME, 0);
  addmess(reinterpret_cast<method>(buffer_read), "read", A_SYM, 0);
  addmess(reinterpret_cast<method>(buffer_write), "write", A_SYM, 0);
  addmess(reinterpret_cast<method>(buffer_size), "size", A_FLOAT, 0);
  addmess(reinterpret_cast<method>(buffer_sizeinsamps), "sizeinsamps", A_FLOAT, 0);
  addmess(reinterpret_cast<method>(buffer_clear), "clear", 0);
  addmess(reinterpret_cast<method>(buffer_sr), "sr", A_FLOAT, 0);
  addmess(reinterpret_cast<method>(buffer_dblclick), "dblclick", A_CANT, 0);
  addmess(reinterpret_cast<method>(buffer_dirty), "dirty", A_CANT, 0);
}

}  // namespace dp::core::buffers
