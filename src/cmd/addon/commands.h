// The subcommands of the group.
#pragma once

#include "lib/cli/command.h"
#include "lib/kube/factory.h"
#include "lib/term/streams.h"

namespace quarx::cmd::addon {

cli::CommandPtr NewListCmd(kube::Factory& factory, const term::Streams& streams);
cli::CommandPtr NewDescribeCmd(kube::Factory& factory, const term::Streams& streams);
cli::CommandPtr NewEnableCmd(kube::Factory& factory, const term::Streams& streams);
cli::CommandPtr NewDisableCmd(kube::Factory& factory, const term::Streams& streams);
cli::CommandPtr NewIndexCmd(const term::Streams& streams);
cli::CommandPtr NewSearchCmd(kube::Factory& factory, const term::Streams& streams);
cli::CommandPtr NewInstallCmd(kube::Factory& factory, const term::Streams& streams);
cli::CommandPtr NewUninstallCmd(kube::Factory& factory, const term::Streams& streams);
cli::CommandPtr NewUpgradeCmd(kube::Factory& factory, const term::Streams& streams);
cli::CommandPtr NewPurgeCmd(kube::Factory& factory, const term::Streams& streams);

}  // namespace quarx::cmd::addon
