// Memory comes from Max (zeroed).
#include "adapter.h"

void* t_getbytes(size_t size) { return dpmax::max::get_bytes(size == 0 ? 1 : size); }

void t_freebytes(void* memory, size_t) {
  if (memory) dpmax::max::free_bytes(memory);
}
