#include "lib/base/format.h"
#include "src/action/patch.h"
#include "src/cluster/register.h"
#include "src/cmd/addon/commands.h"
#include "src/cmd/addon/enable_flags.h"
#include "src/cmd/addon/plugins.h"
#include "src/util/addresses.h"
#include "src/util/completion.h"
#include "src/util/settings.h"

namespace quarx::cmd::addon {
namespace {

constexpr char kExample[] = R"(
    # Enable the "prometheus" addon
    quarx addon enable prometheus

    # Enable the "prometheus" addon with custom resource settings
    quarx addon enable prometheus --memory 512Mi/4Gi --storage 8Gi --replicas 2

    # Enable the "prometheus" addon and its extra alertmanager component with custom resource settings
    quarx addon enable prometheus --memory 512Mi/4Gi --storage 8Gi --replicas 2 --memory alertmanager:16Mi/256Mi --storage alertmanager:1Gi --replicas alertmanager:2

    # Enable the "prometheus" addon with tolerations
    quarx addon enable prometheus --tolerations '[{"key":"taintkey","operator":"Equal","effect":"NoSchedule","value":"true"}]' --tolerations 'alertmanager:[{"key":"taintkey","operator":"Equal","effect":"NoSchedule","value":"true"}]'

    # Enable the "prometheus" addon with custom Helm values
    quarx addon enable prometheus --set prometheus.alertmanager.image.tag=v0.24.0

    # Enable the "csi-s3" addon whatever its installable restrictions say
    quarx addon enable csi-s3 --force

    # Enable several addons at once
    quarx addon enable prometheus csi-s3)";

struct EnableOptions {
  action::PatchOptions patch;

  AddonEnableFlags flags;

  void Run(const std::string& name) {
    const Value object = patch.factory.client().Get(Addon::kResource, "", name);
    const auto addon = data::Decode<Addon>(object);
    const bool restricted = !flags.force && addon.spec.installable;
    const bool dry_run = patch.dry_run_strategy != action::DryRunStrategy::kNone;
    if (restricted) CheckSelectors(addon);
    // Built first, so that a bad setting leaves the plug-ins alone too.
    Object document = BuildPatch(addon, object);
    if (restricted && !dry_run) InstallAndUpgradePlugins(addon.spec.cliPlugins, patch.streams);

    Send(addon, std::move(document));
    if (IsEngine(addon) && !dry_run) {
      cluster::RegisterClusterChart(patch.streams.out, "", name, GetAddonVersion(addon),
                                    util::kAddonChartRepoUrl.Get());
    }
  }

 private:
  void CheckSelectors(const Addon& addon) const {
    for (const ext::SelectorRequirement& selector : addon.spec.installable->selectors) {
      if (!selector.MatchesFromConfig({.server_version = patch.factory.client().Version(),
                                       .provider = util::settings().GetString(util::kKubeProviderKey)})) {
        throw Error("addon [{}] INSTALLABLE-SELECTOR has no matching requirement", addon.metadata.name);
      }
    }
  }

  // The list of extras goes whole, merged with the one that was read: the version of what was read makes the
  // server refuse the patch when another client has changed the add-on since, rather than undo that change.
  Object BuildPatch(const Addon& addon, const Value& object) const {
    Value install = flags.BuildInstallPatch(addon, data::GetArray(object, {"spec", "install", "extras"}));
    Object document;
    if (data::Find(install, {"extras"}) != nullptr) {
      document["metadata"] = Object{{"resourceVersion", addon.metadata.resourceVersion}};
    }
    document["spec"] =
        Object{{"install", std::move(install)}, {"helm", data::Encode(flags.BuildHelmSpec(addon))}};
    return document;
  }

  // The operator tries a failed add-on again once its phase is gone. That takes the status subresource, which
  // ignores the rest of the patch.
  void Send(const Addon& addon, Object document) {
    const bool failed = addon.status.phase == ext::kAddonPhaseFailed;
    if (failed) {
      Print(
          patch.streams.out,
          "patching addon 'status.phase={}' to 'status.phase=' will result addon install spec (spec.install) "
          "not being updated\n",
          addon.status.phase);
      document["status"] = Object{{"phase", nullptr}};
    }
    patch.names = {addon.metadata.name};
    patch.subresource = failed ? "status" : "";
    try {
      patch.Run(document);
    } catch (const Error& error) {
      if (!kube::IsConflict(error)) throw;
      throw error.Wrap(
          "addon {} was changed by another client after it was read, so it was left alone; run "
          "the command again to merge its extras anew",
          addon.metadata.name);
    }
  }
};

}  // namespace

cli::CommandPtr NewEnableCmd(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandPtr command =
      cli::NewCommand({.use = "enable ADDON_NAME", .summary = "Enable an addon.", .example = kExample});
  auto& options = command->Own<EnableOptions>(
      action::PatchOptions{factory, streams, types::kAddons, {"enabled", "enabled (no change)"}});
  options.flags.AddTo(command->flags());
  options.patch.AddFlags(*command);
  command->ExpectArgs(cli::MinimumArgs(1));
  command->CompleteArgs(util::ResourceNameCompletionFunc(factory, types::kAddons));
  command->OnRun([&options](const Strings& args) {
    options.patch.Complete();
    for (const std::string& name : args) options.Run(name);
  });
  return command;
}

}  // namespace quarx::cmd::addon
