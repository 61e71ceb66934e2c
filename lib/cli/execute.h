#pragma once

#include "lib/cli/command.h"
#include "lib/term/streams.h"

namespace quarx::cli {

// Gives a root command "help", "completion" and the hidden commands behind completion.
void AddStandardCommands(Command& root, const term::Streams& streams);

// Runs the command that the words name, or shows its help. Errors are the caller's to report.
void Execute(Command& root, Strings words, const term::Streams& streams);

}  // namespace quarx::cli
