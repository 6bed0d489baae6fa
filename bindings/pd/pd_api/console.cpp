// Pd's console, memory and symbols, and what the host half may ask of any Pd object.
#include "box.h"

extern "C" {
#include <m_imp.h>
}

namespace dppd::pd {

void print_error(void* box, const char* text) { pd_error(box, "%s", text); }
void print_line(const char* text) { post("%s", text); }

void* get_bytes(size_t size) { return getbytes(size); }
void free_bytes(void* memory, size_t size) { freebytes(memory, size); }

void* symbol(const char* text) { return gensym(text); }

namespace {
// Interned when the external loads: the objects ask for class names from perform routines.
t_symbol* const buffer_name = gensym("buffer~");
t_symbol* const view_name = gensym(view_class_name);
t_symbol* const foreign_buffer_name = gensym("buffer~ (not a dp.buffer~)");
t_symbol* const no_name = gensym("");
}  // namespace

// dp.buffer~'s sample views are the host's buffers, "buffer~" to the objects; another
// library's class of that name is not, and answers a name of its own.
void* class_symbol_of(const void* pd_object) {
  if (!pd_object) return no_name;
  t_symbol* name = pd_class(static_cast<const t_pd*>(pd_object))->c_name;
  if (name == view_name) return buffer_name;
  if (name == buffer_name) return foreign_buffer_name;
  return name;
}

void* method_of(const void* pd_object, void* selector) {
  if (!pd_object) return nullptr;
  return reinterpret_cast<void*>(zgetfn(const_cast<t_pd*>(static_cast<const t_pd*>(pd_object)),
                                        static_cast<t_symbol*>(selector)));
}

}  // namespace dppd::pd
