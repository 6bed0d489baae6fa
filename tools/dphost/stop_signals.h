// The ways a render can be stopped from outside: Ctrl-C, SIGTERM (timeout, kill), SIGHUP and
// SIGQUIT end dphost with one line and no temporary file left behind; a closed output pipe and
// a file size limit make the write fail, so that the render ends with its usual one line.
#pragma once

namespace standin::cli {

void handle_stop_signals();

}  // namespace standin::cli
