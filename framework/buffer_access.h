// Access to the host's named sample buffers, shared by dp.index~, dp.play~, dp.wave~ and
// dp.poke~: finding a buffer~ by name, the in-use window around a perform routine's use of it,
// and the forwarding of a double-click to it. Nothing here allocates, locks or prints.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>

#include "buffer.h"
#include "host.h"

namespace dp {

// The buffer~ bound to a name: the object the host bound to the symbol, when its class name is
// buffer_class (the plug-in's interned "buffer~"; symbols compare by identity). Null otherwise.
// The host binds and unbinds a name on its message thread while perform routines look it up, so
// the binding is read atomically (a relaxed load costs nothing on x86-64).
inline t_object* bound_object(const t_symbol* name) {
  return std::atomic_ref<t_object*>(const_cast<t_symbol*>(name)->s_thing)
      .load(std::memory_order_acquire);
}

inline t_buffer* find_buffer(t_symbol* name, t_symbol* buffer_class) {
  if (!name) return nullptr;
  t_object* thing = bound_object(name);
  if (!thing || object_classname(thing) != buffer_class) return nullptr;
  return reinterpret_cast<t_buffer*>(thing);
}

// dp.wave~ and dp.poke~: the empty name names no buffer, without a lookup.
inline t_buffer* find_buffer_unless_empty(t_symbol* name, t_symbol* empty, t_symbol* buffer_class) {
  if (name == empty) return nullptr;
  return find_buffer(name, buffer_class);
}

// Whether a buffer found at the last lookup is still the one bound to the name. A buffer~
// unbinds its name when the host frees it, so a reference kept from before is used only while
// this holds: it reads the symbol, never the (possibly freed) buffer.
inline bool still_bound(const t_symbol* name, const t_buffer* buffer) {
  return buffer && name && bound_object(name) == &buffer->b_obj;
}

// What a perform routine reads of the buffer view, once per vector.
struct BufferSnapshot {
  float* samples;
  int32_t frames;
  int32_t channels;
  float samples_per_ms;
  uint32_t stamp;
};

inline BufferSnapshot snapshot_of(const t_buffer* buffer) {
  return {buffer->b_samples, buffer->b_frames, buffer->b_nchans, buffer->b_msr, buffer->b_modtime};
}

// Raises the in-use count and, when the validity flag is set, reads the view once. A buffer
// whose flag is zero has its count lowered again at once, and the result is false. The host
// changes the contents only after clearing the flag and seeing the count at zero, so a reader
// that finds the flag set reads a view no one changes until it lowers the count.
inline bool begin_access(t_buffer* buffer, BufferSnapshot* snapshot) {
  buffer->b_inuse.fetch_add(1);
  if (!std::atomic_ref<int32_t>(buffer->b_valid).load()) {
    buffer->b_inuse.fetch_sub(1);
    return false;
  }
  *snapshot = snapshot_of(buffer);
  return true;
}

// Lowers the in-use count raised by a successful begin_access.
inline void end_access(t_buffer* buffer) { buffer->b_inuse.fetch_sub(1); }

// Whether the samples can be addressed at all: a valid buffer with no frame, no channel or no
// sample array (or more samples than a 32-bit element number reaches) is treated as absent.
inline bool usable(const BufferSnapshot& s) {
  return s.samples && s.frames > 0 && s.channels > 0 &&
         static_cast<int64_t>(s.frames) * s.channels <= INT32_MAX;
}

// The outlet count of a reader from its creation argument: 0 (and any negative count) gives 1,
// 3 gives 2, anything above 4 gives 4.
inline int32_t reader_outlet_count(int32_t count) {
  if (count <= 1) return 1;
  if (count <= 3) return 2;
  return 4;
}

inline void zero_vector(float* vector, int32_t n) {
  if (n > 0) std::memset(vector, 0, sizeof(float) * static_cast<size_t>(n));
}

// Zeros on each of Count outlet vectors: what a reader plays where it cannot read.
template <int Count>
void zero_vectors(float* const* vectors, int32_t n) {
  for (int j = 0; j < Count; ++j) zero_vector(vectors[j], n);
}

// The "dblclick" of a buffer object: the buffer~ now bound to the name (whatever reference the
// object keeps) gets its own "dblclick" called. Nothing happens when there is none.
inline void forward_dblclick(t_symbol* name, t_symbol* buffer_class) {
  t_buffer* buffer = find_buffer(name, buffer_class);
  if (!buffer) return;
  method dblclick = getfn(&buffer->b_obj, gensym("dblclick"));
  if (dblclick) reinterpret_cast<void (*)(t_object*)>(dblclick)(&buffer->b_obj);
}

}  // namespace dp
