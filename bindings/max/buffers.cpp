// Buffers: the host's own buffer~ objects, reached through the SDK's buffer interface, as the
// buffer view (framework/buffer.h) the buffer objects read.
//
// Each name the plug-in may look a buffer up by gets a view and a Max reference to the buffer~
// of that name. The objects read a view only from code the binding calls (creation, messages,
// clocks, dsp and perform routines), and each such call opens a BufferWindow: it claims every
// referenced buffer~'s samples with buffer_locksamples, writes what it finds into the view and
// binds the name to it (a buffer~ without samples is bound and not valid; without a buffer~ the
// name is unbound), and gives
// the samples back with buffer_unlocksamples when the call returns. While claimed, Max neither
// frees nor moves the samples, so what a view holds inside a window is what Max holds.
#include <atomic>
#include <cstring>

#include "adapter.h"
#include "buffer.h"

t_symbol* find_symbol(const char* text);  // symbols.cpp: an interned symbol, or null

namespace dpmax {
namespace {

// Marks a view's header, so that object_classname and method lookups tell a view from a record.
char view_tag;

struct View {
  t_buffer buffer;  // first: &buffer.b_obj is what the name is bound to
  t_symbol* name = nullptr;
  void* reference = nullptr;
  // Replaced or resized contents, or another buffer~ under the name, change the stamp.
  std::atomic<uint32_t> stamp{1};
  std::atomic<uint32_t> seen_stamp{0};
  std::atomic<float*> seen_samples{nullptr};
  std::atomic<int64_t> seen_frames{-1}, seen_channels{-1};
  std::atomic<double> seen_rate{-1.0};
};

constexpr int kMaxViews = 64;
View* views[kMaxViews];
std::atomic<int> view_count{0};
t_symbol* buffer_class_symbol = nullptr;

void on_change(void* context, const char* message) {
  // buffer_modified is a change of the samples only, which a view reads where they are.
  if (std::strcmp(message, "buffer_modified") != 0)
    static_cast<View*>(context)->stamp.fetch_add(1, std::memory_order_relaxed);
}

View* view_of(const t_object* object) {
  return object && object->o_host == &view_tag ? reinterpret_cast<View*>(const_cast<t_object*>(object))
                                               : nullptr;
}

void bind(View* v, t_object* to) {
  std::atomic_ref<t_object*>(v->name->s_thing).store(to, std::memory_order_release);
}

// Writes what a claim found into the view. A buffer~ whose frames or elements do not fit the
// view's 32-bit fields is shown as absent.
void publish(View* v, const BufferLock& l) {
  if (l.frames > INT32_MAX || l.channels > INT32_MAX || l.channels * l.frames > INT32_MAX) {
    std::atomic_ref<int32_t>(v->buffer.b_valid).store(0);
    bind(v, nullptr);
    return;
  }
  if (v->seen_samples.exchange(l.samples) != l.samples || v->seen_frames.exchange(l.frames) != l.frames ||
      v->seen_channels.exchange(l.channels) != l.channels ||
      v->seen_rate.exchange(l.sample_rate) != l.sample_rate)
    v->stamp.fetch_add(1, std::memory_order_relaxed);
  t_buffer& b = v->buffer;
  std::atomic_ref<float*>(b.b_samples).store(l.samples, std::memory_order_relaxed);
  std::atomic_ref<int32_t>(b.b_frames).store(static_cast<int32_t>(l.frames), std::memory_order_relaxed);
  std::atomic_ref<int32_t>(b.b_nchans).store(static_cast<int32_t>(l.channels), std::memory_order_relaxed);
  std::atomic_ref<float>(b.b_msr).store(static_cast<float>(l.sample_rate / 1000.0),
                                        std::memory_order_relaxed);
  std::atomic_ref<uint32_t>(b.b_modtime).store(v->stamp.load(std::memory_order_relaxed),
                                               std::memory_order_relaxed);
  std::atomic_ref<int32_t>(b.b_valid).store(1, std::memory_order_release);
  bind(v, &b.b_obj);
}

void view_dblclick(t_object* object) {
  if (View* v = view_of(object)) max::buffer_open_view(v->reference);
}

void view_dirty(t_object* object) {
  if (View* v = view_of(object)) max::buffer_mark_dirty(v->reference);
}

}  // namespace

BufferWindow::BufferWindow() {
  count_ = view_count.load(std::memory_order_acquire);
  for (int i = 0; i < count_; ++i) {
    View* v = views[i];
    const max::Claim claim = max::buffer_lock(v->reference, &locks_[i]);
    held_[i] = claim == max::Claim::held;
    if (held_[i]) {
      publish(v, locks_[i]);
    } else {
      // A buffer~ without samples is there, and not valid: the objects read zeros from it.
      std::atomic_ref<int32_t>(v->buffer.b_valid).store(0, std::memory_order_release);
      bind(v, claim == max::Claim::empty ? &v->buffer.b_obj : nullptr);
    }
  }
}

BufferWindow::~BufferWindow() {
  for (int i = 0; i < count_; ++i)
    if (held_[i]) max::buffer_unlock(locks_[i]);
}

// A plug-in that reads buffers compares class names with "buffer~", which it has interned by
// the time its boxes get messages; only then do names get views.
void note_symbol(t_symbol* name) {
  if (!buffer_class_symbol) buffer_class_symbol = find_symbol("buffer~");
  if (!buffer_class_symbol || !name || !name->s_name[0]) return;
  const int count = view_count.load(std::memory_order_relaxed);
  for (int i = 0; i < count; ++i)
    if (views[i]->name == name) return;
  if (count == kMaxViews) {
    error("buffer~ %s: this plug-in follows %d buffer names at most; not found", name->s_name,
          kMaxViews);
    return;
  }
  auto* v = new View;  // lives as long as the plug-in: a view is never unbound from its slot
  v->buffer.b_obj.o_host = &view_tag;
  v->name = name;
  v->reference = max::buffer_reference(name->s_name, on_change, v);
  if (!v->reference) {
    delete v;
    return;
  }
  views[count] = v;
  view_count.store(count + 1, std::memory_order_release);
}

t_symbol* view_class_name(const t_object* object) {
  return view_of(object) ? buffer_class_symbol : nullptr;
}

method view_method(const t_object* object, t_symbol* selector) {
  if (!view_of(object) || !selector) return nullptr;
  if (std::strcmp(selector->s_name, "dblclick") == 0) return reinterpret_cast<method>(view_dblclick);
  if (std::strcmp(selector->s_name, "dirty") == 0) return reinterpret_cast<method>(view_dirty);
  return nullptr;
}

}  // namespace dpmax
