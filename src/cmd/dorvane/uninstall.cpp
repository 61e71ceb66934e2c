#include "src/platform/uninstall.h"

#include "src/cmd/dorvane/commands.h"

namespace quarx::cmd::dorvane {
namespace {

constexpr char kExample[] = R"(
  # uninstall Dorvane
  quarx dorvane uninstall)";

void AddFlags(cli::FlagSet& flags, platform::UninstallOptions& options) {
  options.timeout = std::chrono::minutes(10);
  options.wait = true;

  AddNamespaceFlag(flags, options.namespace_);
  flags.Bool("auto-approve", options.auto_approve, "Skip interactive approval before uninstalling Dorvane");
  flags.Bool("remove-pvs", options.remove_pvs, "Remove PersistentVolume or not");
  flags.Bool("remove-pvcs", options.remove_pvcs, "Remove PersistentVolumeClaim or not");
  flags.Bool("remove-namespace", options.remove_namespace,
             "Remove default created \"dv-system\" namespace or not");
  flags.Duration("timeout", options.timeout, "Time to wait for uninstalling Dorvane, such as --timeout=5m");
  flags.Bool(
      "wait", options.wait,
      "Wait for Dorvane to be uninstalled, including all the add-ons. It will wait for a --timeout period");
}

}  // namespace

cli::CommandPtr NewUninstallCmd(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandPtr command =
      cli::NewCommand({.use = "uninstall", .summary = "Uninstall Dorvane.", .example = kExample});
  auto& options = command->Own<platform::UninstallOptions>(factory, streams);
  options.force = true;
  AddFlags(command->flags(), options);
  command->ExpectArgs(cli::kNoArgs);
  command->OnRun([&options](const Strings&) {
    const term::ClosedOutputScope output(options.streams.out);
    options.Complete();
    options.PreCheck();
    options.Uninstall();
  });
  return command;
}

}  // namespace quarx::cmd::dorvane
