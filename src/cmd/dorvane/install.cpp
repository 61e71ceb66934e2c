#include "src/platform/install.h"

#include "src/cmd/dorvane/commands.h"
#include "src/platform/names.h"
#include "src/preflight/preflight.h"
#include "src/util/build_info.h"
#include "src/util/helm/flags.h"

namespace quarx::cmd::dorvane {
namespace {

constexpr char kExample[] = R"(
  # Install Dorvane, the default version is same with the quarx version, the default namespace is dv-system
  quarx dorvane install

  # Install Dorvane with specified version
  quarx dorvane install --version=0.4.0

  # Install Dorvane with ignoring preflight checks
  quarx dorvane install --force

  # Install Dorvane with specified namespace, if the namespace is not present, it will be created
  quarx dorvane install --namespace=my-namespace --create-namespace

  # Install Dorvane with other settings, for example, set replicaCount to 3
  quarx dorvane install --set replicaCount=3)";

void AddFlags(cli::FlagSet& flags, platform::InstallOptions& options) {
  options.version = util::kDefaultDorvaneVersion;
  options.namespace_ = platform::kDefaultNamespace;
  options.timeout = std::chrono::minutes(30);
  options.check = options.wait = options.wait_addons = true;

  flags.String("version", options.version, "Dorvane version");
  AddNamespaceFlag(flags, options.namespace_);
  flags.Bool("create-namespace", options.create_namespace, "Create the namespace if not present");
  flags.Bool("check", options.check, "Check kubernetes environment before installation");
  flags.Duration("timeout", options.timeout, "Time to wait for installing Dorvane, such as --timeout=10m");
  flags.Bool("wait", options.wait,
             "Wait for Dorvane to be ready, including all the auto installed add-ons. It will wait for a "
             "--timeout period");
  flags.Bool("wait-addons", options.wait_addons,
             "Wait for auto installed add-ons. It will wait for a --timeout period");
  flags.String("pod-anti-affinity", options.pod_anti_affinity,
               "Pod anti-affinity type, one of: (Preferred, Required)");
  flags.StringArray("topology-keys", options.topology_keys, "Topology keys for affinity");
  flags.StringToString("node-labels", options.node_labels, "Node label selector");
  flags.StringSlice("tolerations", options.tolerations_raw,
                    "Tolerations for Dorvane, such as '\"dev=true:NoSchedule,large=true:NoSchedule\"'");
  util::helm::AddValueOptionsFlags(flags, options.value_opts);
}

}  // namespace

cli::CommandPtr NewInstallCmd(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandPtr command =
      cli::NewCommand({.use = "install", .summary = "Install Dorvane.", .example = kExample});
  auto& options = command->Own<platform::InstallOptions>(factory, streams);
  auto& checks = command->Own<preflight::PreflightOptions>(factory, streams);
  AddFlags(command->flags(), options);
  command->flags().Bool("force", checks.force,
                        "If present, just print fail item and continue with the following steps");
  command->ExpectArgs(cli::kNoArgs);
  command->OnRun([&options, &checks, &flags = command->flags()](const Strings&) {
    const term::ClosedOutputScope output(options.streams.out);
    options.Complete();
    options.RememberFlags(flags);
    options.PreCheck();
    options.CompleteInstallOptions();
    checks.Preflight({}, options.value_opts);
    options.Install();
  });
  return command;
}

}  // namespace quarx::cmd::dorvane
