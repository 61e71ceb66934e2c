// The commands that submit, follow and withdraw day-2 operations on a cluster.
#pragma once

#include "lib/cli/command.h"
#include "lib/kube/factory.h"
#include "lib/term/streams.h"

namespace quarx::cmd::cluster::ops {

cli::CommandPtr NewStopCmd(kube::Factory& factory, const term::Streams& streams);
cli::CommandPtr NewStartCmd(kube::Factory& factory, const term::Streams& streams);
cli::CommandPtr NewRestartCmd(kube::Factory& factory, const term::Streams& streams);
cli::CommandPtr NewRebuildInstanceCmd(kube::Factory& factory, const term::Streams& streams);
cli::CommandPtr NewUpgradeCmd(kube::Factory& factory, const term::Streams& streams);
cli::CommandPtr NewVolumeExpansionCmd(kube::Factory& factory, const term::Streams& streams);
cli::CommandPtr NewVerticalScalingCmd(kube::Factory& factory, const term::Streams& streams);
cli::CommandPtr NewScaleOutCmd(kube::Factory& factory, const term::Streams& streams);
cli::CommandPtr NewScaleInCmd(kube::Factory& factory, const term::Streams& streams);
cli::CommandPtr NewPromoteCmd(kube::Factory& factory, const term::Streams& streams);
cli::CommandPtr NewExposeCmd(kube::Factory& factory, const term::Streams& streams);
cli::CommandPtr NewCustomOpsCmd(kube::Factory& factory, const term::Streams& streams);

cli::CommandPtr NewDescribeOpsCmd(kube::Factory& factory, const term::Streams& streams);
cli::CommandPtr NewListOpsCmd(kube::Factory& factory, const term::Streams& streams);
cli::CommandPtr NewDeleteOpsCmd(kube::Factory& factory, const term::Streams& streams);
cli::CommandPtr NewCancelCmd(kube::Factory& factory, const term::Streams& streams);

}  // namespace quarx::cmd::cluster::ops
