// dphost: renders patches in the host's JSON patch format offline, and describes objects.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "command_line.h"
#include "describe.h"
#include "render.h"
#include "runtime.h"
#include "terminal.h"

namespace {

using namespace dphost::cli;

bool add_paths(const std::vector<std::string>& paths, Failure* failure) {
  for (const std::string& path : paths) {
    std::error_code ec;
    if (!std::filesystem::is_directory(path, ec)) {
      *failure = unusable("--path " + path + ": not a folder");
      return false;
    }
    dphost::add_search_path(path);
  }
  return true;
}

int run(const std::vector<std::string>& arguments) {
  Terminal terminal;
  Failure failure;
  Command command;
  if (arguments.empty()) {
    std::fputs(usage_text(), stderr);
    return exit_usage;
  }
  bool ok = parse_command_line(arguments, &command, &failure);
  if (ok && command.kind == Command::Kind::help) {
    std::fputs(usage_text(), stdout);
    return exit_success;
  }
  if (ok) ok = add_paths(command.paths, &failure);
  if (ok) {
    switch (command.kind) {
      case Command::Kind::render:
        ok = render_patch(command.render, terminal, &failure);
        break;
      case Command::Kind::info:
        ok = describe_object(command.object, terminal, &failure);
        break;
      case Command::Kind::list:
        ok = list_objects(terminal, &failure);
        break;
      case Command::Kind::help:
        break;
    }
  }
  std::fflush(stdout);
  if (ok) return exit_success;
  terminal.print_line("dphost: " + failure.message);
  return failure.status;
}

}  // namespace

int main(int argc, char** argv) { return run(std::vector<std::string>(argv + 1, argv + argc)); }
