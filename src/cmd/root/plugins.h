// Plug-ins: executables on PATH that stand in for commands which the program does not have.
#pragma once

#include <optional>

#include "lib/cli/command.h"
#include "lib/term/streams.h"

namespace quarx::cmd::root {

// Runs the plug-in that the leading words name and gives the exit status. Nothing when they name one of our
// own commands, or no plug-in.
std::optional<int> DispatchToPlugin(const cli::Command& root, const Strings& words,
                                    const term::Streams& streams);

// Adds the plug-ins to the tree when the words that are being completed may lead to one.
void SetUpPluginCompletion(cli::Command& root, const Strings& words);

}  // namespace quarx::cmd::root
