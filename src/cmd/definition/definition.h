// The command groups that browse what add-ons have installed. Each has "list" and "describe", and only reads.
#pragma once

#include "lib/cli/command.h"
#include "lib/kube/factory.h"
#include "lib/term/streams.h"

namespace quarx::cmd::definition {

cli::CommandPtr NewClusterDefinitionCmd(kube::Factory& factory, const term::Streams& streams);
cli::CommandPtr NewComponentDefinitionCmd(kube::Factory& factory, const term::Streams& streams);
cli::CommandPtr NewComponentVersionCmd(kube::Factory& factory, const term::Streams& streams);
cli::CommandPtr NewOpsDefinitionCmd(kube::Factory& factory, const term::Streams& streams);

}  // namespace quarx::cmd::definition
