// The subcommands of `plugin`. When one runs, the plug-in home exists and holds at least one index.
#pragma once

#include "lib/cli/command.h"
#include "lib/term/streams.h"

namespace quarx::cmd::plugin {

cli::CommandPtr NewPluginListCmd(const term::Streams& streams);
cli::CommandPtr NewPluginIndexCmd(const term::Streams& streams);
cli::CommandPtr NewPluginInstallCmd(const term::Streams& streams);
cli::CommandPtr NewPluginUninstallCmd();
cli::CommandPtr NewPluginSearchCmd(const term::Streams& streams);
cli::CommandPtr NewPluginDescribeCmd(const term::Streams& streams);
cli::CommandPtr NewPluginUpgradeCmd(const term::Streams& streams);

}  // namespace quarx::cmd::plugin
