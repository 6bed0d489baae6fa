// Memory comes from Pd (getbytes zeroes it; freebytes takes the size back).
#include "adapter.h"

void* t_getbytes(size_t size) { return dppd::pd::get_bytes(size == 0 ? 1 : size); }

void t_freebytes(void* memory, size_t size) {
  if (memory) dppd::pd::free_bytes(memory, size == 0 ? 1 : size);
}
