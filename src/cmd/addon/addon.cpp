#include "src/cmd/addon/addon.h"

#include "src/cmd/addon/commands.h"

namespace quarx::cmd::addon {

cli::CommandPtr NewAddonCmd(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandPtr group = cli::NewCommand({.use = "addon COMMAND", .summary = "Addon command."});
  group->Add(NewListCmd(factory, streams));
  group->Add(NewDescribeCmd(factory, streams));
  group->Add(NewEnableCmd(factory, streams));
  group->Add(NewDisableCmd(factory, streams));
  group->Add(NewIndexCmd(streams));
  group->Add(NewSearchCmd(factory, streams));
  group->Add(NewInstallCmd(factory, streams));
  group->Add(NewUninstallCmd(factory, streams));
  group->Add(NewUpgradeCmd(factory, streams));
  group->Add(NewPurgeCmd(factory, streams));
  return group;
}

}  // namespace quarx::cmd::addon
