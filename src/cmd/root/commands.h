// The commands directly below the root that belong to no group of their own.
#pragma once

#include "lib/cli/command.h"
#include "lib/kube/factory.h"
#include "lib/term/streams.h"

namespace quarx::cmd::root {

cli::CommandPtr NewVersionCmd(kube::Factory& factory, const term::Streams& streams);
cli::CommandPtr NewCmdOptions(const term::Streams& streams);

cli::CommandPtr NewPlaygroundCmd();
cli::CommandPtr NewReportCmd();
cli::CommandPtr NewTraceCmd();

}  // namespace quarx::cmd::root
