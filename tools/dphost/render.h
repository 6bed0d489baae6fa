// dphost render: loads a patch, runs it for the duration and writes what it produced.
#pragma once

#include "command_line.h"
#include "failure.h"
#include "terminal.h"

namespace standin::cli {

bool render_patch(const RenderOptions& options, Terminal& terminal, Failure* failure);

}  // namespace standin::cli
