// The commands that change which plug-ins are installed.
#include "src/plugin/install.h"

#include "lib/base/log.h"
#include "src/cmd/plugin/commands.h"
#include "src/plugin/store.h"
#include "src/plugin/upgrade.h"

namespace quarx::cmd::plugin {
namespace {

void UninstallPlugins(const Strings& names) {
  const quarx::plugin::Paths paths = quarx::plugin::GetQuarxPluginPath();
  for (const std::string& name : names) {
    log::V(4, "Going to uninstall plugin {}", name);
    WithContext("failed to uninstall plugin " + name, [&] { Uninstall(paths, name); });
  }
}

}  // namespace

cli::CommandPtr NewPluginInstallCmd(const term::Streams& streams) {
  cli::CommandPtr command = cli::NewCommand({
      .use = "install",
      .summary = "Install quarx or kubectl plugins",
      .example = R"(
        # install a quarx or kubectl plugin by name
        quarx plugin install [PLUGIN]

        # install a quarx or kubectl plugin by name and index
        quarx plugin install [INDEX/PLUGIN])",
  });
  auto& options = command->Own<quarx::plugin::PluginInstallOption>(streams);
  command->OnRun([&options](const Strings& args) {
    options.Complete(args);
    options.Install();
  });
  return command;
}

cli::CommandPtr NewPluginUpgradeCmd(const term::Streams& streams) {
  cli::CommandPtr command = cli::NewCommand({
      .use = "upgrade",
      .summary = "Upgrade quarx or kubectl plugins",
      .example = R"(
        # upgrade installed plugins with specified name
        quarx plugin upgrade myplugin

        # upgrade installed plugin to a newer version
        quarx plugin upgrade --all)",
  });
  auto& options = command->Own<quarx::plugin::UpgradeOptions>(streams);
  command->flags().Bool("all", options.all, "Upgrade all installed plugins");
  command->OnRun([&options](const Strings& args) {
    options.Complete(args);
    options.Run();
  });
  return command;
}

cli::CommandPtr NewPluginUninstallCmd() {
  cli::CommandPtr command = cli::NewCommand({
      .use = "uninstall",
      .summary = "Uninstall quarx or kubectl plugins",
      .example = R"(
        # uninstall a quarx or kubectl plugin by name
        quarx plugin uninstall [PLUGIN])",
  });
  command->OnRun(UninstallPlugins);
  return command;
}

}  // namespace quarx::cmd::plugin
