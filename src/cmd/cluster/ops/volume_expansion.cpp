/*
 * Builds the volume-expand command, which checks one new storage size against the named volume
 * claim templates and the claims made from them, then submits it as a volume expansion request.
 * Validation reads the live claims to tell a plain expansion from the undoing of a failed one.
 * That answer feeds back into the shared operation options: an undo prints a warning and turns
 * automatic approval off before the request is run.
 */
#include "lib/kube/storage.h"
#include "src/apis/operations/v1alpha1/ops_request_spec.h"
#include "src/cluster/lookup.h"
#include "src/cmd/cluster/ops/commands.h"
#include "src/cmd/cluster/ops/operations.h"
#include "src/printer/printer.h"
#include "src/types/labels.h"

namespace quarx::cmd::cluster::ops {
namespace {

constexpr char kRecoveryWarning[] =
    "Warning: this opsRequest is a recovery action for volume expansion failure and will re-create the "
    "PersistentVolumeClaims when RECOVER_VOLUME_EXPANSION_FAILURE=false";

struct VolumeExpansionOptions {
  OperationsOptions ops;

  Strings vct_names;
  std::string storage;

  // Those that belong to no instance template, and so are the component's own volumes.
  std::vector<kube::PersistentVolumeClaim> ListClaims(std::string_view component, std::string_view vct_name) {
    // A sharding is selected by its own label, since its name is not that of a component. The
    // wrong label would select other claims or none, and the capacity check would then pass
    // unnoticed.
    const bool is_sharding = ops.cluster().spec.GetShardingByName(component) != nullptr;
    const std::string selector =
        fmt::format("{},{}={}",
                    quarx::cluster::InstanceSelector(
                        ops.cluster_name(),
                        is_sharding ? types::kShardingNameLabel : types::kComponentNameLabel, component),
                    types::kVolumeClaimTemplateLabel, vct_name);
    std::vector<kube::PersistentVolumeClaim> claims =
        ops.client().List<kube::PersistentVolumeClaim>(ops.namespace_name(), {.label_selector = selector});
    // A claim with an empty value for this label stays in the list.
    std::erase_if(claims, [](const kube::PersistentVolumeClaim& claim) {
      return !ValueOf(claim.metadata.labels, types::kInstanceTemplateLabel).empty();
    });
    return claims;
  }

  // Tells whether the size undoes an expansion of a claim that has failed: one that asks for more than
  // it has been given. A claim that is not bound yet has been given nothing, and so has failed nothing.
  bool ValidateTemplate(std::string_view component, const apps::v1::ClusterComponentSpec& spec,
                        std::string_view vct_name, const kube::Quantity& size) {
    const auto* vct = FindByName(spec.volumeClaimTemplates, vct_name);
    if (vct == nullptr) {
      throw Error("can not found the volumeClaimTemplate \"{}\" in the component \"{}\"", vct_name,
                  component);
    }
    bool recovery = false;
    for (const kube::PersistentVolumeClaim& claim : ListClaims(component, vct_name)) {
      const kube::Quantity capacity = kube::QuantityOf(claim.status.capacity, kube::kResourceStorage);
      // Checked for every claim, recovery or not. An equal size passes, which lets a failed
      // expansion be taken back to exactly what the volume has.
      if (size < capacity) {
        throw Error(
            "requested storage size of volumeClaimTemplate \"{}\" can not less than status.capacity.storage "
            "\"{}\" ",
            vct_name, capacity.String());
      }
      const bool bound = claim.status.capacity.contains(kube::kResourceStorage);
      // One such claim is enough. Take a claim that has 10Gi and asks for 20Gi: a size of 10Gi or
      // 15Gi is a recovery, 20Gi is not, and 5Gi has already been refused above.
      recovery = recovery ||
                 (bound && size < kube::QuantityOf(claim.spec.resources.requests, kube::kResourceStorage));
    }
    // The failed expansion has raised what the cluster asks, so that undoing it has to go below that.
    const kube::Quantity asked = kube::QuantityOf(vct->spec.resources.requests, kube::kResourceStorage);
    // With no recovery the size may stay equal or grow. If the template asks for 20Gi and its
    // claims are not bound yet, 10Gi ends here.
    if (!recovery && size < asked) {
      throw Error(
          "requested storage size of volumeClaimTemplate \"{}\" can not less than "
          "spec.resources.requests.storage \"{}\" of the component \"{}\"",
          vct_name, asked.String(), component);
    }
    return recovery;
  }

  void ValidateVolumeExpansion() {
    // Marking the flags as required does not rule out one that is given with an empty value.
    if (vct_names.empty()) throw Error("missing volume-claim-templates");
    if (storage.empty()) throw Error("missing storage");
    // Compared as quantities, so 1024Mi equals 1Gi, while the request carries the text as typed.
    // The one size applies to all the named templates.
    const kube::Quantity size = ParsePositiveQuantity("storage", storage);
    bool recovery = false;
    ops.HandleComponentOps([&](const std::string& component, const apps::v1::ClusterComponentSpec& spec) {
      for (const std::string& vct_name : vct_names) {
        // The call stands left of the || so that it runs for each template. The other way round,
        // the first recovery found would skip the checks of those that follow.
        recovery = ValidateTemplate(component, spec, vct_name, size) || recovery;
      }
    });
    // This happens during validation, hence before ops.Run, and overrides what --auto-approve has
    // put in the same field.
    if (!recovery) return;
    // Re-creating claims is too risky to go unasked.
    ops.auto_approve = false;
    Print(ops.create.ProgressStream(), "{}\n", printer::BoldYellow(kRecoveryWarning));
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
  // Owned by the command because the flags and the handler refer to it after this function has
  // returned.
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
