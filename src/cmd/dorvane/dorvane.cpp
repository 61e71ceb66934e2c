#include "src/cmd/dorvane/dorvane.h"

#include "src/cmd/dorvane/commands.h"

namespace quarx::cmd::dorvane {

cli::CommandPtr NewDorvaneCmd(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandPtr group = cli::NewCommand({
      .use = "dorvane [install | upgrade | list-versions | uninstall]",
      .aliases = {"dv"},
      .summary = "Dorvane operation commands.",
  });
  group->Add(NewInstallCmd(factory, streams));
  group->Add(NewUpgradeCmd(factory, streams));
  group->Add(NewUninstallCmd(factory, streams));
  group->Add(NewListVersionsCmd(streams));
  group->Add(NewStatusCmd(factory, streams));
  group->Add(NewConfigCmd(factory, streams));
  group->Add(NewDescribeConfigCmd(factory, streams));
  group->Add(NewPreflightCmd(factory, streams));
  group->Add(NewCompareCmd(factory, streams));
  return group;
}

}  // namespace quarx::cmd::dorvane
