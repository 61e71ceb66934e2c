#pragma once

#include "lib/cli/command.h"
#include "lib/term/streams.h"

namespace quarx::cmd::plugin {

cli::CommandPtr NewPluginCmd(const term::Streams& streams);

}  // namespace quarx::cmd::plugin
