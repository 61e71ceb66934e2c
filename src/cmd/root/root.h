#pragma once

#include "lib/cli/command.h"
#include "lib/term/streams.h"

namespace quarx::cmd::root {

// The whole tree of commands. Building it reads nothing.
cli::CommandPtr NewCliCmd(const term::Streams& streams);

}  // namespace quarx::cmd::root
