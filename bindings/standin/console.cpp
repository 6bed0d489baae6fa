/*
 * Keeps the process-wide console log, which grows until clear_console, along with an optional sink
 * that gets each new line and the reason, if set, why patch writes are refused.
 */
#include <string>
#include <vector>

#include "runtime.h"

namespace standin {
namespace {
std::vector<std::string>& lines() {
  static std::vector<std::string> kept;
  return kept;
}
std::function<void(const std::string&)>& sink() {
  static std::function<void(const std::string&)> current;
  return current;
}
}  // namespace

void set_console_sink(std::function<void(const std::string&)> s) { sink() = std::move(s); }

namespace {
std::string& write_refusal() {
  static std::string reason;
  return reason;
}
}  // namespace

void refuse_patch_writes(std::string reason) { write_refusal() = std::move(reason); }

// The pointer leads into the kept string, so the next refuse_patch_writes may invalidate it.
const char* patch_writes_refused() {
  return write_refusal().empty() ? nullptr : write_refusal().c_str();
}
const std::vector<std::string>& console_lines() { return lines(); }
void clear_console() { lines().clear(); }

void console_print(const std::string& line) {
  lines().push_back(line);
  if (sink()) sink()(line);
}

}  // namespace standin
