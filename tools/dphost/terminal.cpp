/*
 * Sends console lines to standard error, or holds them in a list while a capture is on; the choice
 * is made line by line in a sink installed for the life of the object. A printed line first wipes
 * any progress line, then goes out with its control characters escaped.
 */
#include "terminal.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "runtime.h"

namespace standin::cli {

Terminal::Terminal() : is_terminal_(isatty(STDERR_FILENO) == 1) {
  set_console_sink([this](const std::string& line) {
    if (capturing_)
      captured_.push_back(line);
    else
      print_line(line);
  });
}

Terminal::~Terminal() {
  clear_progress();
  // The sink holds this object's address, so it must not outlive the object.
  set_console_sink(nullptr);
}

void Terminal::begin_capture() {
  capturing_ = true;
  captured_.clear();
}

std::vector<std::string> Terminal::end_capture() {
  capturing_ = false;
  return std::move(captured_);
}

std::string printable(const std::string& line) {
  std::string text;
  text.reserve(line.size());
  char escaped[8];
  for (size_t k = 0; k < line.size(); ++k) {
    // Unsigned, since a negative char would pass for one below 0x20 and get escaped.
    const auto c = static_cast<unsigned char>(line[k]);
    // U+0080 to U+009F (C2 80 to C2 9F in UTF-8) are control characters too (CSI is U+009B).
    const bool c1 = c == 0xC2 && k + 1 < line.size() &&
                    static_cast<unsigned char>(line[k + 1]) >= 0x80 &&
                    static_cast<unsigned char>(line[k + 1]) <= 0x9F;
    if (c1) {
      std::snprintf(escaped, sizeof escaped, "\\u%04x",
                    static_cast<unsigned char>(line[++k]));
      text += escaped;
    } else if (c == '\n') {
      text += "\\n";
    } else if (c == '\r') {
      text += "\\r";
    } else if (c == '\t') {
      text += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      text += escaped;
    } else {
      text += static_cast<char>(c);
    }
  }
  return text;
}

void Terminal::print_line(const std::string& line) {
  clear_progress();
  const std::string text = printable(line);
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fputc('\n', stderr);
}

void Terminal::show_progress(const std::string& text) {
  if (!is_terminal_) return;
  std::fprintf(stderr, "\r\033[K%s", text.c_str());
  std::fflush(stderr);
  progress_showing_ = true;
}

void Terminal::clear_progress() {
  if (!progress_showing_) return;
  // Carriage return goes to the first column, and ESC [K erases from there to the line's end.
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  progress_showing_ = false;
}

}  // namespace standin::cli
