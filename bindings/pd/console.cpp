// The console is Pd's: every line is an error line naming the box whose code printed it, so
// that Pd's "find last error" leads to it.
#include <cstdarg>
#include <cstdio>

#include "adapter.h"

void error(const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  dppd::Instance* current = dppd::current_instance();
  dppd::pd::print_error(current ? current->box : nullptr, text);
}
