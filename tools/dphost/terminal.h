// Standard error as dphost uses it: the objects' console lines as they happen, one progress line
// (only when standard error is a terminal), and errors.
#pragma once

#include <string>
#include <vector>

namespace standin::cli {

// The line with every control character (C0, DEL, C1) as an escape: "\n", "\r", "\t",
// "\x1b", "\u009b".
std::string printable(const std::string& line);

// Routes the host's console to standard error. While capturing, console lines are kept back
// instead, so that the reason a box could not be created can go into dphost's own error line.
class Terminal {
 public:
  Terminal();
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  void begin_capture();
  std::vector<std::string> end_capture();

  // One line on standard error, its control characters written as escapes (printable): a
  // newline, an ESC or a NUL from a patch can neither break the line, colour the terminal nor
  // cut the line short. A progress line showing is cleared first.
  void print_line(const std::string& line);

  bool is_terminal() const { return is_terminal_; }
  // Shows or replaces the progress line (terminals only).
  void show_progress(const std::string& text);
  void clear_progress();

 private:
  bool is_terminal_;
  bool progress_showing_ = false;
  bool capturing_ = false;
  std::vector<std::string> captured_;
};

}  // namespace standin::cli
