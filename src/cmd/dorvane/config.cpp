#include "src/cmd/dorvane/commands.h"
#include "src/platform/deployments.h"
#include "src/platform/upgrade.h"
#include "src/util/helm/flags.h"

namespace quarx::cmd::dorvane {
namespace {

constexpr char kExample[] = R"(
  # Enable the snapshot-controller and volume snapshot, to support snapshot backup.
  quarx dorvane config --set snapshot-controller.enabled=true)";

}  // namespace

cli::CommandPtr NewConfigCmd(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandPtr command =
      cli::NewCommand({.use = "config", .summary = "Dorvane config.", .example = kExample});
  auto& options = command->Own<platform::InstallOptions>(factory, streams);
  options.wait = true;
  util::helm::AddValueOptionsFlags(command->flags(), options.value_opts);
  AddNamespaceFlag(command->flags(), options.namespace_);
  command->ExpectArgs(cli::kNoArgs);
  command->OnRun([&options](const Strings&) {
    options.Complete();
    platform::ConfigDVRelease(options);
    platform::MarkDorvanePodsToLoadConfigMap(options.client(), options.helm_cfg.namespace_);
  });
  return command;
}

}  // namespace quarx::cmd::dorvane
