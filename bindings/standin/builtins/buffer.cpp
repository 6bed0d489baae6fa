// buffer~: the host's named sample buffer, the buffer class every binding shares
// (bindings/core/buffer_class.h). Box text `buffer~ NAME [FILE] [DURATION_MS] [CHANNELS]`.
//
// The record begins with the buffer view that the buffer objects read (framework/buffer.h), and
// the class's state follows it. A buffer~ binds its record to its name's symbol, so that objects
// find it by name, and unbinds when it is freed; freeing then waits for the chain to begin a
// vector, so that no reader still holds a reference found before. Messages run on the message
// side, beside a chain thread when one runs (Graph::run_concurrently).
#include <atomic>
#include <new>
#include <string>

#include "../runtime.h"
#include "buffer_class.h"
#include "buffer_record.h"

using dp::core::buffers::BufferState;

namespace dp::core::buffer_binding {

const char* const class_name = "buffer~";

int32_t record_size() { return static_cast<int32_t>(sizeof(standin::BufferRecord)); }

BufferState* open(void* record) {
  auto* x = static_cast<standin::BufferRecord*>(record);
  new (&x->view.b_inuse) std::atomic<int32_t>(0);
  new (&x->state) BufferState{};
  x->state.view = &x->view;
  return &x->state;
}

BufferState* state_of(void* record) { return &static_cast<standin::BufferRecord*>(record)->state; }

void close(void*) {}  // the view is part of the record

bool bind(BufferState& x) {
  std::atomic_ref<t_object*> thing(x.name->s_thing);
  if (thing.load()) return false;
  thing.store(&x.view->b_obj);
  return true;
}

void unbind(BufferState& x) {
  std::atomic_ref<t_object*> thing(x.name->s_thing);
  if (thing.load() == &x.view->b_obj) thing.store(nullptr);
}

bool readers_beside() { return standin::chain_thread_running(); }

void wait_for_readers() { standin::wait_for_next_vector(); }

// A relative file name is looked for beside the patch, then in the host's search folders
// (standin::find_file).
bool find_for_reading(void*, const std::string& file, std::string* path, std::string*) {
  *path = standin::find_file(file);
  return true;  // not found: the reader names the file as given
}

const char* write_refused() { return standin::patch_writes_refused(); }

std::string path_for_writing(void*, const std::string& file) { return file; }

void print(const std::string& line) { standin::console_print(line); }

}  // namespace dp::core::buffer_binding

namespace {
const bool registered =
    (standin::register_host_class("buffer~", dp::core::buffers::register_buffer_class), true);
}
