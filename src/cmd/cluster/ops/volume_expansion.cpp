#include "lib/kube/storage.h"
#include "src/apis/operations/v1alpha1/ops_request_spec.h"
#include "src/cluster/lookup.h"
#include "src/cmd/cluster/ops/commands.h"
#include "src/cmd/cluster/ops/operations.h"
#include "src/printer/printer.h"
#include "src/types/labels.h"

namespace quarx::cmd::cluster::ops {
namespace {

constexpr int kClaimsLookedAt = 20;

constexpr char kRecoveryWarning[] =
    "Warning: this opsRequest is a recovery action for volume expansion failure and will re-create the "
    "PersistentVolumeClaims when RECOVER_VOLUME_EXPANSION_FAILURE=false";

struct VolumeExpansionOptions {
  OperationsOptions ops;

  Strings vct_names;
  std::string storage;

  // A claim that belongs to no instance template, and so stands for the component's own volumes.
  std::optional<kube::PersistentVolumeClaim> FindClaim(std::string_view component,
                                                       std::string_view vct_name) {
    const bool is_sharding = ops.cluster().spec.GetShardingByName(component) != nullptr;
    const std::string selector =
        fmt::format("{},{}={}",
                    quarx::cluster::InstanceSelector(
                        ops.cluster_name(),
                        is_sharding ? types::kShardingNameLabel : types::kComponentNameLabel, component),
                    types::kVolumeClaimTemplateLabel, vct_name);
    for (auto& claim : ops.client().List<kube::PersistentVolumeClaim>(
             ops.namespace_name(), {.label_selector = selector, .limit = kClaimsLookedAt})) {
      if (ValueOf(claim.metadata.labels, types::kInstanceTemplateLabel).empty()) return std::move(claim);
    }
    return std::nullopt;
  }

  void ValidateComponent(std::string_view component, const kube::Quantity& size) {
    for (const std::string& vct_name : vct_names) {
      const std::optional<kube::PersistentVolumeClaim> claim = FindClaim(component, vct_name);
      if (!claim) continue;
      const kube::Quantity capacity = kube::QuantityOf(claim->status.capacity, kube::kResourceStorage);
      if (size < capacity) {
        throw Error(
            "requested storage size of volumeClaimTemplate \"{}\" can not less than status.capacity.storage "
            "\"{}\" ",
            vct_name, capacity.String());
      }
      // Asking for less than the claim does undoes a failed expansion, which is too risky to go unasked.
      if (size < kube::QuantityOf(claim->spec.resources.requests, kube::kResourceStorage)) {
        ops.auto_approve = false;
        Print(ops.create.ProgressStream(), "{}\n", printer::BoldYellow(kRecoveryWarning));
        return;
      }
    }
  }

  void ValidateVolumeExpansion() {
    if (vct_names.empty()) throw Error("missing volume-claim-templates");
    if (storage.empty()) throw Error("missing storage");
    const kube::Quantity size = ParseQuantity(storage);
    for (const std::string& component : ops.component_names) ValidateComponent(component, size);
  }

  void Run(const Strings& args) {
    ops.Complete(args);
    ops.CompleteComponentsFlag();
    ops.Validate([this] { ValidateVolumeExpansion(); });
    ops.Run({{"vctNames", data::ToArray(vct_names)}, {"storage", storage}});
  }
};

}  // namespace

cli::CommandPtr NewVolumeExpansionCmd(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandPtr command = cli::NewCommand({
      .use = "volume-expand NAME",
      .summary = "Expand volume with the specified components and volumeClaimTemplates in the cluster.",
      .example = R"(
        # expand the volumes "data" of a component to 10Gi
        quarx cluster volume-expand mycluster --components=mysql --volume-claim-templates=data --storage=10Gi)",
  });
  auto& options = command->Own<VolumeExpansionOptions>(OperationsOptions(
      factory, streams, operations::v1alpha1::kOpsTypeVolumeExpansion, ComponentsFlag::kRequired));
  options.ops.AddCommonFlags(*command);
  cli::FlagSet& flags = command->flags();
  flags
      .StringSlice("volume-claim-templates", options.vct_names,
                   "VolumeClaimTemplate names in components (required)")
      .Short('t')
      .Required();
  flags.String("storage", options.storage, "Volume storage size (required)").Required();
  flags.Bool("auto-approve", options.ops.auto_approve,
             "Skip interactive approval before expanding the cluster volume");
  command->OnRun([&options](const Strings& args) { options.Run(args); });
  return command;
}

}  // namespace quarx::cmd::cluster::ops
