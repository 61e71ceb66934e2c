/*
 * Builds the upgrade command, which asks for a new component definition, a new service version or
 * both for the selected components. A flag left out keeps the marker "nil", which the checks read
 * as no change. Run completes the options, validates them and hands both values to the template,
 * the marker included.
 */
#include "src/apis/operations/v1alpha1/ops_request_spec.h"
#include "src/cmd/cluster/ops/commands.h"
#include "src/cmd/cluster/ops/operations.h"

namespace quarx::cmd::cluster::ops {
namespace {

// The empty text cannot serve for this: it asks for the latest version.
constexpr char kUnchanged[] = "nil";

// A wanted "8.0.30" is a change from "8.0.29" but not from "8.0.30". The empty text counts as a
// change unless the current value is empty too.
bool Changes(std::string_view wanted, std::string_view current) {
  return wanted != kUnchanged && wanted != current;
}

struct UpgradeOptions {
  OperationsOptions ops;

  std::string component_definition_name = kUnchanged;
  std::string service_version = kUnchanged;

  void ValidateUpgrade() {
    // Without either flag there is nothing to upgrade, whichever components are selected.
    if (component_definition_name == kUnchanged && service_version == kUnchanged) {
      throw Error("missing component-def or service-version");
    }
    ops.HandleComponentOps([this](const std::string& name, const apps::v1::ClusterComponentSpec& spec) {
      // One real change per component is enough. A single selected component with none rejects the
      // whole request, even if the others would change.
      if (!Changes(component_definition_name, spec.componentDef) &&
          !Changes(service_version, spec.serviceVersion)) {
        throw Error("no any changes of the componentDef and serviceVersion for component \"{}\"", name);
      }
    });
  }

  void Run(const Strings& args) {
    ops.Complete(args);
    ops.Validate([this] { ValidateUpgrade(); });
    ops.Run({{"componentDefinitionName", component_definition_name}, {"serviceVersion", service_version}});
  }
};

}  // namespace

cli::CommandPtr NewUpgradeCmd(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandPtr command = cli::NewCommand({
      .use = "upgrade NAME",
      .summary = "Upgrade the service version(only support to upgrade minor version).",
      .example = R"(
        # upgrade a component to a service version
        quarx cluster upgrade mycluster --service-version=8.0.30 --components=mysql

        # upgrade a component to a new component definition
        quarx cluster upgrade mycluster --component-def=mysql-8.0 --components=mysql

        # change both at once
        quarx cluster upgrade mycluster --component-def=mysql-8.0 --service-version=8.0.30 --components=mysql)",
  });
  // Nothing here picks components when --components is left out, so Validate then throws.
  auto& options = command->Own<UpgradeOptions>(
      OperationsOptions(factory, streams, operations::v1alpha1::kOpsTypeUpgrade, ComponentsFlag::kNeeded));
  options.ops.AddCommonFlags(*command);
  cli::FlagSet& flags = command->flags();
  flags.String("component-def", options.component_definition_name, "Referring to the ComponentDefinition");
  flags.String(
      "service-version", options.service_version,
      "Referring to the serviceVersion that is provided by ComponentDefinition and ComponentVersion");
  flags.Bool("auto-approve", options.ops.auto_approve,
             "Skip interactive approval before upgrading the cluster");
  command->OnRun([&options](const Strings& args) { options.Run(args); });
  return command;
}

}  // namespace quarx::cmd::cluster::ops
