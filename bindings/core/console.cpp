// error(): one console line, printed by the binding as the host prints an object's errors.
#include <atomic>
#include <cstdarg>
#include <cstdio>

#include "binding_calls.h"

namespace dp::core {
namespace {
std::atomic<uint64_t> lines_printed = 0;
}

uint64_t error_lines() { return lines_printed.load(std::memory_order_relaxed); }

}  // namespace dp::core

void error(const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  dp::core::lines_printed.fetch_add(1, std::memory_order_relaxed);
  dp::core::binding::print_error(text);
}
