#include "stop_signals.h"

#include <unistd.h>

#include <csignal>
#include <cstring>

#include "replacing_file.h"

namespace standin::cli {
namespace {

bool stderr_is_terminal = false;  // then a progress line may be showing, to be cleared

void write_error(const char* text) {
  ssize_t ignored = ::write(STDERR_FILENO, text, std::strlen(text));
  (void)ignored;
}

// Only what is safe in a signal handler: unlink, write, signal, raise.
extern "C" void stop(int number) {
  dp::files::remove_temporary_files();
  const char* name = number == SIGINT    ? "SIGINT"
                     : number == SIGTERM ? "SIGTERM"
                     : number == SIGHUP  ? "SIGHUP"
                                         : "SIGQUIT";
  if (stderr_is_terminal) write_error("\r\033[K");
  write_error("dphost: stopped by ");
  write_error(name);
  write_error("; every output file is left as it was\n");
  // Ended by the signal itself, so that the caller sees how it ended (a shell's status 130 for
  // Ctrl-C, 143 for SIGTERM).
  std::signal(number, SIG_DFL);
  std::raise(number);
}

}  // namespace

void handle_stop_signals() {
  stderr_is_terminal = isatty(STDERR_FILENO) == 1;
  for (int number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    struct sigaction action {};
    action.sa_handler = stop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;  // a second signal while stopping ends at once
    sigaction(number, &action, nullptr);
  }
  // A write to a closed pipe fails with EPIPE, and one past the file size limit with EFBIG,
  // instead of ending the program where it stands.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace standin::cli
