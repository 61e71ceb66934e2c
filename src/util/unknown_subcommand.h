#pragma once

#include "lib/cli/command.h"

namespace quarx::util {

// For a command that adds its subcommands in OnReached, once it has. When the words name none of them, its
// run step gets to say so; else it would be the flags meant for that subcommand that are reported as unknown.
void IgnoreFlagsOfUnknownSubcommand(cli::Command& command, const Strings& words);

}  // namespace quarx::util
