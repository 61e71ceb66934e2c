#include "lib/base/format.h"
#include "src/action/patch.h"
#include "src/cmd/addon/commands.h"
#include "src/cmd/addon/labels.h"
#include "src/cmd/addon/usage.h"
#include "src/util/completion.h"

namespace quarx::cmd::addon {
namespace {

struct DisableOptions {
  action::PatchOptions patch;

  bool auto_approve = false;

  void Run(const std::string& name) {
    const kube::Client& client = patch.factory.client();
    const auto addon = client.Get<Addon>("", name);
    if (!auto_approve) CheckAddonUsedByCluster(client, {name}, patch.streams);
    if (IsDisabled(addon.spec.install)) {
      Print(patch.streams.out, "{}/{} is already disabled\n", types::kAddons.gvr().GroupResource(), name);
      throw SilentExitError();
    }
    patch.names = {name};
    patch.Run(Object{{"spec", Object{{"install", Object{{"enabled", false}}}, {"helm", Object()}}}});
  }
};

}  // namespace

cli::CommandPtr NewDisableCmd(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandPtr command = cli::NewCommand({
      .use = "disable ADDON_NAME",
      .summary = "Disable an addon.",
      .example = R"(
          # Disable the "prometheus" addon
          quarx addon disable prometheus

          # Disable several addons at once
          quarx addon disable prometheus csi-s3)",
  });
  auto& options = command->Own<DisableOptions>(
      action::PatchOptions{factory, streams, types::kAddons, {"disabled", "disabled (no change)"}});
  options.patch.AddFlags(*command);
  command->flags().Bool("auto-approve", options.auto_approve,
                        "Skip interactive approval before disabling addon");
  command->ExpectArgs(cli::MinimumArgs(1));
  command->CompleteArgs(util::ResourceNameCompletionFunc(factory, types::kAddons));
  command->OnRun([&options](const Strings& args) {
    for (const std::string& name : args) options.Run(name);
  });
  return command;
}

}  // namespace quarx::cmd::addon
