// The host's named sample buffers as its own programs use them (buffers.h): dphost's --load and
// --save, and the tests.
#include "buffers.h"

#include "buffer_class.h"
#include "builtins/buffer_record.h"
#include "runtime.h"

namespace standin {
namespace {

BufferRecord* find_record(const std::string& name) {
  t_object* thing = gensym(name.c_str())->s_thing;
  // The name's symbol may be bound to an object of another class, so the class is checked before
  // the cast; gensym gives one symbol per name, so comparing pointers is enough.
  if (!thing || object_classname(thing) != gensym("buffer~")) return nullptr;
  // The bound object sits in view, the record's first member, so its address serves as the
  // record's.
  return reinterpret_cast<BufferRecord*>(thing);
}

}  // namespace

t_buffer* find_host_buffer(const std::string& name) {
  BufferRecord* x = find_record(name);
  // Points into the record itself, so it is good only while that buffer~ exists.
  return x ? &x->view : nullptr;
}

bool load_buffer_file(const std::string& name, const std::string& file, std::string* why) {
  BufferRecord* x = find_record(name);
  if (!x) {
    *why = file + ": not loaded: there is no buffer~ " + name;
    return false;
  }
  return dp::core::buffers::read_file(x->state, file, why);
}

bool save_buffer_file(const std::string& name, const std::string& file, std::string* why) {
  BufferRecord* x = find_record(name);
  if (!x) {
    *why = file + ": not saved: there is no buffer~ " + name;
    return false;
  }
  return dp::core::buffers::write_file(x->state, file, why);
}

bool buffer_fits_file(const std::string& name, const std::string& file, std::string* why) {
  BufferRecord* x = find_record(name);
  // A missing buffer passes with *why untouched; save_buffer_file is what reports it.
  return !x || dp::core::buffers::fits_file(x->state, file, why);
}

BufferCalls buffer_calls(const std::string& name) {
  BufferRecord* x = find_record(name);
  // Both counts are 0 here, the same as for a buffer never called.
  if (!x) return {};
  return {x->state.dblclicks, x->state.dirties};
}

}  // namespace standin
