// dphost: renders patches in the host's JSON patch format offline, and describes objects.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "command_line.h"
#include "describe.h"
#include "render.h"
#include "runtime.h"
#include "stop_signals.h"
#include "terminal.h"

namespace {

using namespace standin::cli;

bool add_paths(const std::vector<std::string>& paths, Failure* failure) {
  for (const std::string& path : paths) {
    std::error_code ec;
    if (!std::filesystem::is_directory(path, ec)) {
      *failure = unusable("--path " + path + ": not a folder");
      return false;
    }
    standin::add_search_path(path);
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
  if (ok && command.kind == Command::Kind::version) {
    std::puts("dphost " DP_VERSION);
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
      case Command::Kind::version:
        break;
    }
  }
  std::fflush(stdout);
  if (ok) return exit_success;
  terminal.print_line("dphost: " + failure.message);
  return failure.status;
}

// Memory kept back for the way out: when an allocation fails, this is given back before
// std::bad_alloc is thrown, so that the destructors that run as it unwinds (some of which
// allocate, such as the JSON library's) find memory enough and cannot end the program.
void* reserve = nullptr;
constexpr size_t reserve_bytes = size_t{32} << 20;

void out_of_memory() {
  if (!reserve) throw std::bad_alloc();
  std::free(reserve);
  reserve = nullptr;
  throw std::bad_alloc();
}

}  // namespace

// Memory that cannot be had, anywhere (a huge patch, buffer or render under a memory limit),
// ends the program with one line and status 1. The line is written without allocating. Output
// files are temporary files until a render succeeds, and their destructors have removed them
// by the time the exception arrives here.
int main(int argc, char** argv) {
  reserve = std::malloc(reserve_bytes);
  std::set_new_handler(out_of_memory);
  handle_stop_signals();
  try {
    return run(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::bad_alloc&) {
    std::fputs("dphost: out of memory\n", stderr);
  } catch (const std::length_error&) {
    std::fputs("dphost: out of memory (a size beyond what can be allocated)\n", stderr);
  }
  return exit_unusable;
}
