#include "terminal.h"

#include <unistd.h>

#include <cstdio>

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

void Terminal::print_line(const std::string& line) {
  clear_progress();
  std::fputs(line.c_str(), stderr);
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
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  progress_showing_ = false;
}

}  // namespace standin::cli
