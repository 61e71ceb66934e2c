// The commands that show, label, change and delete existing clusters.
#pragma once

#include "lib/cli/command.h"
#include "lib/kube/factory.h"
#include "lib/term/streams.h"

namespace quarx::cmd::cluster {

cli::CommandPtr NewListCmd(kube::Factory& factory, const term::Streams& streams);
cli::CommandPtr NewListInstancesCmd(kube::Factory& factory, const term::Streams& streams);
cli::CommandPtr NewListComponentsCmd(kube::Factory& factory, const term::Streams& streams);
cli::CommandPtr NewListEventsCmd(kube::Factory& factory, const term::Streams& streams);
cli::CommandPtr NewDescribeCmd(kube::Factory& factory, const term::Streams& streams);
cli::CommandPtr NewLabelCmd(kube::Factory& factory, const term::Streams& streams);
cli::CommandPtr NewUpdateCmd(kube::Factory& factory, const term::Streams& streams);
cli::CommandPtr NewDeleteCmd(kube::Factory& factory, const term::Streams& streams);

}  // namespace quarx::cmd::cluster
