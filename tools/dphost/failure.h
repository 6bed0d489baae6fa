// What went wrong, as dphost reports it: one line and the exit status that goes with it.
#pragma once

#include <string>

namespace standin::cli {

enum ExitStatus : int {
  exit_success = 0,
  exit_unusable = 1,  // the patch, a plug-in or a file could not be used
  exit_usage = 2,     // the command line is wrong
};

struct Failure {
  ExitStatus status = exit_unusable;
  std::string message;  // one line, without the program name
};

inline Failure usage_failure(std::string message) { return {exit_usage, std::move(message)}; }
inline Failure unusable(std::string message) { return {exit_unusable, std::move(message)}; }

}  // namespace standin::cli
