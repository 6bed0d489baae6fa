// The console and memory are Max's.
#include "sdk.h"

namespace dpmax::max {

void print_error(void* box, const char* text) {
  if (box)
    object_error(static_cast<t_object*>(box), "%s", text);
  else
    error("%s", text);
}

void* get_bytes(size_t size) { return sysmem_newptrclear(static_cast<t_ptr_size>(size)); }

void free_bytes(void* memory) { sysmem_freeptr(memory); }

}  // namespace dpmax::max
