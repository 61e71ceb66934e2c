#include "src/platform/upgrade.h"

#include "src/cmd/dorvane/commands.h"
#include "src/util/helm/flags.h"

namespace quarx::cmd::dorvane {
namespace {

constexpr char kExample[] = R"(
  # Upgrade Dorvane to specified version
  quarx dorvane upgrade --version=0.4.0

  # Upgrade Dorvane other settings, for example, set replicaCount to 3
  quarx dorvane upgrade --set replicaCount=3)";

void AddFlags(cli::FlagSet& flags, platform::InstallOptions& options) {
  options.timeout = std::chrono::minutes(30);
  options.check = options.wait = true;

  flags.String("version", options.version, "Set Dorvane version");
  AddNamespaceFlag(flags, options.namespace_);
  flags.Bool("check", options.check, "Check kubernetes environment before upgrade");
  flags.Duration("timeout", options.timeout, "Time to wait for upgrading Dorvane, such as --timeout=10m");
  flags.Bool("wait", options.wait, "Wait for Dorvane to be ready. It will wait for a --timeout period");
  flags.Bool("auto-approve", options.auto_approve, "Skip interactive approval before upgrading Dorvane");
  util::helm::AddValueOptionsFlags(flags, options.value_opts);
}

}  // namespace

cli::CommandPtr NewUpgradeCmd(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandPtr command =
      cli::NewCommand({.use = "upgrade", .summary = "Upgrade Dorvane.", .example = kExample});
  auto& options = command->Own<platform::InstallOptions>(factory, streams);
  AddFlags(command->flags(), options);
  command->ExpectArgs(cli::kNoArgs);
  command->OnRun([&options, &flags = command->flags()](const Strings&) {
    const term::ClosedOutputScope output(options.streams.out);
    options.Complete();
    options.RememberFlags(flags);
    platform::Upgrade(options);
  });
  return command;
}

}  // namespace quarx::cmd::dorvane
