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
const std::vector<std::string>& console_lines() { return lines(); }
void clear_console() { lines().clear(); }

void console_print(const std::string& line) {
  lines().push_back(line);
  if (sink()) sink()(line);
}

}  // namespace standin
