#include "lib/base/format.h"
#include "lib/kube/rest.h"
#include "src/cluster/registered_types.h"
#include "src/cmd/addon/commands.h"
#include "src/cmd/addon/purge.h"
#include "src/cmd/addon/usage.h"
#include "src/types/resources.h"
#include "src/util/completion.h"

namespace quarx::cmd::addon {
namespace {

struct UninstallOptions {
  kube::Factory& factory;
  term::Streams streams;

  bool auto_approve = false;

  void Run(const Strings& names) const {
    kube::RequireNames(names);
    if (!auto_approve) CheckAddonUsedByCluster(factory.client(), names, streams);
    for (const std::string& name : names) {
      DeleteAllMultiVersionsResources(name);
      factory.client().Delete(types::kAddons, "", name);
      Print(streams.out, "addon {} uninstalled successfully\n", name);
      cluster::ClearCharts(name);
      Print(streams.out, "cluster chart removed successfully\n");
    }
  }

 private:
  void DeleteAllMultiVersionsResources(const std::string& name) const {
    PurgeOptions purge{.factory = factory,
                       .streams = streams,
                       .name = name,
                       .all = true,
                       .auto_approve = true,
                       .delete_newest_version = true};
    purge.Complete();
    purge.CleanSubResources();
  }
};

}  // namespace

cli::CommandPtr NewUninstallCmd(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandPtr command = cli::NewCommand({
      .use = "uninstall ADDON_NAME...",
      .summary = "Uninstall an existed addon",
      .example = R"(
          # uninstall an addon
          quarx addon uninstall corvel-mysql

          # uninstall more than one addons
          quarx addon uninstall corvel-mysql postgresql)",
  });
  auto& options = command->Own<UninstallOptions>(factory, streams);
  command->flags().Bool("auto-approve", options.auto_approve,
                        "Skip interactive approval before uninstalling addon");
  command->CompleteArgs(util::ResourceNameCompletionFunc(factory, types::kAddons));
  command->OnRun([&options](const Strings& args) { options.Run(args); });
  return command;
}

}  // namespace quarx::cmd::addon
