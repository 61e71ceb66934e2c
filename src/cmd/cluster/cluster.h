#pragma once

#include "lib/cli/command.h"
#include "lib/kube/factory.h"
#include "lib/term/streams.h"

namespace quarx::cmd::cluster {

cli::CommandPtr NewClusterCmd(kube::Factory& factory, const term::Streams& streams);

}  // namespace quarx::cmd::cluster
