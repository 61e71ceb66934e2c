#include "src/cmd/plugin/plugin.h"

#include "src/cmd/plugin/commands.h"
#include "src/plugin/index.h"

namespace quarx::cmd::plugin {

cli::CommandPtr NewPluginCmd(const term::Streams& streams) {
  cli::CommandPtr command = cli::NewCommand({
      .use = "plugin",
      .summary = "Provides utilities for interacting with plugins.",
      .description =
          "Provides utilities for interacting with plugins.\n\n"
          "Plugins provide extended functionality that is not part of the major command-line distribution.",
  });
  command->BeforeRun([](const cli::Command&, const Strings&) { quarx::plugin::InitPlugin(); });
  command->Add(NewPluginListCmd(streams));
  command->Add(NewPluginIndexCmd(streams));
  command->Add(NewPluginInstallCmd(streams));
  command->Add(NewPluginUninstallCmd());
  command->Add(NewPluginSearchCmd(streams));
  command->Add(NewPluginDescribeCmd(streams));
  command->Add(NewPluginUpgradeCmd(streams));
  return command;
}

}  // namespace quarx::cmd::plugin
