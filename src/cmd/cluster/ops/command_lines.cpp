#include "src/cmd/cluster/ops/command_lines.h"

#include <fmt/core.h>

#include "lib/term/table.h"
#include "src/cmd/cluster/ops/request_components.h"

namespace quarx::cmd::cluster::ops {
namespace {

namespace api = operations::v1alpha1;

// Nothing stands for an entry that no command line expresses.
using Line = std::optional<std::string>;

// The lines are pasted into a shell, and whoever may create a request chooses their values. They are shown on
// a terminal too, so a value is cleaned as a table's cell is before it is quoted: the quotes then hold what
// is shown, and no line break ends the line inside them.
std::string ShownWord(std::string_view text) { return ShellWord(term::CellText(text)); }

std::string CommandOf(std::string_view verb, std::string_view cluster) {
  return fmt::format("quarx cluster {} {}", verb, ShownWord(cluster));
}

// These give the empty text for a flag that need not be written.

std::string Flag(std::string_view name, std::string_view value) {
  return value.empty() ? "" : fmt::format(" --{}={}", name, ShownWord(value));
}

std::string SliceFlag(std::string_view name, const Strings& items) { return Flag(name, Join(items, ",")); }

std::string ReplicasFlag(const api::ReplicaChanger& change) {
  return change.replicaChanges ? Flag("replicas", std::to_string(*change.replicaChanges)) : "";
}

std::string ResourceFlag(const kube::ResourceList& resources, std::string_view name) {
  const kube::Quantity amount = kube::QuantityOf(resources, name);
  return amount.IsZero() ? "" : Flag(name, amount.String());
}

Line GetUpgradeCommand(std::string_view cluster, const api::UpgradeComponent& entry) {
  return CommandOf("upgrade", cluster) + Flag("service-version", entry.serviceVersion.value_or("")) +
         Flag("component-def", entry.componentDefinitionName.value_or(""));
}

// vscale can only make requests and limits equal.
Line GetVerticalScalingCommand(std::string_view cluster, const api::VerticalScaling& entry) {
  std::string flags;
  for (const std::string_view resource : {kube::kResourceCpu, kube::kResourceMemory}) {
    if (kube::QuantityOf(entry.requests, resource) != kube::QuantityOf(entry.limits, resource)) return {};
    flags += ResourceFlag(entry.limits, resource);
  }
  if (flags.empty() || !entry.instances.empty()) return {};
  return CommandOf("vscale", cluster) + flags;
}

Line GetHorizontalScalingCommand(std::string_view cluster, const api::HorizontalScaling& entry) {
  const auto& out = entry.scaleOut;
  const auto& in = entry.scaleIn;
  if (out && !in && out->instances.empty() && out->newInstances.empty()) {
    return CommandOf("scale-out", cluster) + ReplicasFlag(*out) +
           SliceFlag("online-instances", out->offlineInstancesToOnline);
  }
  if (in && !out && in->instances.empty()) {
    return CommandOf("scale-in", cluster) + ReplicasFlag(*in) +
           SliceFlag("offline-instances", in->onlineInstancesToOffline);
  }
  return {};
}

// One line for each entry, or none at all: some of them would be another operation.
template <class Entry>
Strings BuildComponentsCommands(std::string_view cluster, const std::vector<Entry>& entries,
                                Line (*get_command)(std::string_view, const Entry&)) {
  Strings lines;
  for (const Entry& entry : entries) {
    const Line line = get_command(cluster, entry);
    if (!line) return {};
    lines.push_back(*line + Flag("components", entry.componentName));
  }
  return lines;
}

std::string GetLifecycleCommand(const api::OpsRequestSpec& spec,
                                const std::vector<api::ComponentOps>& entries) {
  return CommandOf(ToLower(spec.type), spec.clusterName) + SliceFlag("components", ComponentNamesOf(entries));
}

std::string SetFlags(const api::Reconfigure& entry) {
  std::string flags;
  for (const api::ParameterPair& parameter : entry.parameters) {
    if (parameter.value) flags += " --set " + ShownWord(parameter.key + "=" + *parameter.value);
  }
  return flags;
}

// Sets what the first entry sets, on every component whose entry sets the same.
Strings GetReconfiguringCommands(std::string_view cluster, std::vector<api::Reconfigure> entries) {
  if (entries.empty() || entries.front().parameters.empty()) return {};
  const std::string set_flags = SetFlags(entries.front());
  std::erase_if(entries, [&](const api::Reconfigure& entry) { return SetFlags(entry) != set_flags; });
  return {CommandOf("configure", cluster) + SliceFlag("components", ComponentNamesOf(entries)) + set_flags};
}

}  // namespace

Strings GetOpsCommands(const api::OpsRequestSpec& spec) {
  const std::string& cluster = spec.clusterName;
  if (spec.type == api::kOpsTypeStop) return {GetLifecycleCommand(spec, spec.stop)};
  if (spec.type == api::kOpsTypeStart) return {GetLifecycleCommand(spec, spec.start)};
  if (spec.type == api::kOpsTypeRestart && !spec.restart.empty()) {
    return {GetLifecycleCommand(spec, spec.restart)};
  }
  if (spec.type == api::kOpsTypeUpgrade && spec.upgrade) {
    return BuildComponentsCommands(cluster, spec.upgrade->components, GetUpgradeCommand);
  }
  if (spec.type == api::kOpsTypeVerticalScaling) {
    return BuildComponentsCommands(cluster, spec.verticalScaling, GetVerticalScalingCommand);
  }
  if (spec.type == api::kOpsTypeHorizontalScaling) {
    return BuildComponentsCommands(cluster, spec.horizontalScaling, GetHorizontalScalingCommand);
  }
  if (spec.type == api::kOpsTypeReconfiguring) return GetReconfiguringCommands(cluster, spec.reconfigures);
  return {};
}

}  // namespace quarx::cmd::cluster::ops
