#pragma once

#include "lib/cli/command.h"

namespace quarx::util {

// A command that keeps its place in the help, and fails whatever it is given.
cli::CommandPtr NewUnavailableCmd(cli::CommandInfo info);

}  // namespace quarx::util
