// The commands scale-out and scale-in.

#include "lib/kube/pod.h"
#include "src/apis/operations/v1alpha1/ops_request_spec.h"
#include "src/cmd/cluster/ops/commands.h"
#include "src/cmd/cluster/ops/operations.h"
#include "src/types/labels.h"

namespace quarx::cmd::cluster::ops {
namespace {

// Tells the two commands apart once they share their options: it selects the check, the flag named
// in the error and the scaleOut value of the request.
enum class Direction { kOut, kIn };

// Shared by both commands. Each declares a flag for only one of the two instance lists, so the
// other stays empty and is sent as an empty array.
struct HorizontalScalingOptions {
  OperationsOptions ops;
  Direction direction;

  // By how many; the named instances count among them. Empty, or a number that the template reads.
  std::string replicas;
  // Named by the change of state, while the flags are named by the result: --online-instances
  // fills the first list and --offline-instances the second.
  Strings offline_instances_to_online;
  Strings online_instances_to_offline;

  // Only an instance that the component's spec lists as offline can be brought back, so a mistyped
  // or already running one is refused before the request is made.
  void ValidateOffline(const std::string& component, const apps::v1::ClusterComponentSpec& spec) const {
    for (const std::string& instance : offline_instances_to_online) {
      if (!Contains(spec.offlineInstances, instance)) {
        throw Error("pod \"{}\" not in the offlineInstances of the component \"{}\"", instance, component);
      }
    }
  }

  // Checks the number against the component's current replicas and each named pod against its
  // labels.
  void ValidateScaleIn(const std::string& component, const apps::v1::ClusterComponentSpec& spec) const {
    // Removing all replicas is allowed: with 3 replicas, 3 passes and 4 throws. A text that does
    // not parse as an integer, the empty one included, skips the comparison.
    if (const std::optional<int64_t> changes = ParseInt(replicas); changes && *changes > spec.replicas) {
      throw Error("--replicas must not exceed the {} replicas of the component \"{}\", not {}", spec.replicas,
                  component, replicas);
    }
    for (const std::string& instance : online_instances_to_offline) {
      // Pods are looked up by name in the cluster's namespace, which may hold pods of other
      // clusters, so both the cluster label and the component or sharding have to match before one
      // may be taken offline.
      const kube::ObjectMeta pod = ops.client().Get<kube::Pod>(ops.namespace_name(), instance).metadata;
      if (ValueOf(pod.labels, types::kAppInstanceLabel) != ops.cluster_name() ||
          ComponentOrShardingOf(pod) != component) {
        throw Error("pod \"{}\" does not belong to the component \"{}\" of the cluster \"{}\"", instance,
                    component, ops.cluster_name());
      }
    }
  }

  // The checks that need only the flags come first, so an empty or non-positive change is refused
  // before any component is looked at.
  void ValidateHScale() {
    if (replicas.empty() && offline_instances_to_online.empty() && online_instances_to_offline.empty()) {
      throw Error("at least one of --replicas or {} is required",
                  direction == Direction::kOut ? "--online-instances" : "--offline-instances");
    }
    // Both 0 and -1 are refused: the direction comes from the command, not from the sign. An empty
    // value parses to nothing and passes, as named instances alone are enough.
    if (const std::optional<int64_t> changes = ParseInt(replicas); changes && *changes <= 0) {
      throw Error("--replicas must be greater than 0, not {}", replicas);
    }
    if (direction == Direction::kOut) {
      ops.HandleComponentOps(std::bind_front(&HorizontalScalingOptions::ValidateOffline, this));
    } else {
      ops.HandleComponentOps(std::bind_front(&HorizontalScalingOptions::ValidateScaleIn, this));
    }
  }

  // Complete has to come first, as the checks use the cluster's name, namespace and specs; the
  // component names are filled in before Validate for the same reason.
  void Run(const Strings& args) {
    ops.Complete(args);
    ops.CompleteComponentsFlag();
    ops.Validate([this] { ValidateHScale(); });
    // The number goes out as the text that was given, and scaleOut tells whether it is to be added
    // or removed.
    ops.Run({
        {"scaleOut", direction == Direction::kOut},
        {"replicas", replicas},
        {"offlineInstancesToOnline", data::ToArray(offline_instances_to_online)},
        {"onlineInstancesToOffline", data::ToArray(online_instances_to_offline)},
    });
  }
};

// Declares what both commands have in common and returns the options, so that the caller can bind
// its own flags to them. The command owns the options, so the reference must not be used after the
// command is gone.
HorizontalScalingOptions& DeclareScaling(cli::Command& command, kube::Factory& factory,
                                         const term::Streams& streams, Direction direction) {
  auto& options = command.Own<HorizontalScalingOptions>(
      OperationsOptions(factory, streams, operations::v1alpha1::kOpsTypeHorizontalScaling,
                        ComponentsFlag::kRequired),
      direction);
  options.ops.AddCommonFlags(command);
  command.flags().Bool("auto-approve", options.ops.auto_approve,
                       "Skip interactive approval before horizontally scaling the cluster");
  // May be set before the caller declares its remaining flags, because the options are read only
  // when the command runs.
  command.OnRun([&options](const Strings& args) { options.Run(args); });
  return options;
}

}  // namespace

cli::CommandPtr NewScaleOutCmd(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandPtr command = cli::NewCommand({
      .use = "scale-out Replicas",
      .summary = "scale out replicas of the specified components in the cluster.",
      .example = R"(
        # add two replicas
        quarx cluster scale-out mycluster --components=mysql --replicas=2

        # bring an offline instance back
        quarx cluster scale-out mycluster --components=mysql --online-instances=pod1

        # add two replicas, one of which is an offline instance
        quarx cluster scale-out mycluster --components=mysql --replicas=2 --online-instances=pod1)",
  });
  // The direction is fixed here and no flag changes it, so --online-instances cannot end up in a
  // scale-in request.
  HorizontalScalingOptions& options = DeclareScaling(*command, factory, streams, Direction::kOut);
  // Kept as text, so that leaving the flag out stays distinct from giving 0: the first is allowed
  // next to named instances, the second is refused.
  command->flags().DecimalText("replicas", options.replicas, "Replica changes with the specified components");
  command->flags().StringSlice("online-instances", options.offline_instances_to_online,
                               "online the specified instances which have been offline");
  return command;
}

cli::CommandPtr NewScaleInCmd(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandPtr command = cli::NewCommand({
      .use = "scale-in Replicas",
      .summary = "scale in replicas of the specified components in the cluster.",
      .example = R"(
        # remove two replicas
        quarx cluster scale-in mycluster --components=mysql --replicas=2

        # take a given instance offline
        quarx cluster scale-in mycluster --components=mysql --offline-instances=pod1

        # remove two replicas, one of which is a given instance
        quarx cluster scale-in mycluster --components=mysql --replicas=2 --offline-instances=pod1)",
  });
  HorizontalScalingOptions& options = DeclareScaling(*command, factory, streams, Direction::kIn);
  // Counts the replicas to remove, not those to keep: --replicas=2 on a component with 5 asks for
  // 3 to remain. Pods named by --offline-instances are part of the 2.
  command->flags().DecimalText("replicas", options.replicas, "Replicas with the specified components");
  command->flags().StringSlice("offline-instances", options.online_instances_to_offline,
                               "offline the specified instances");
  return command;
}

}  // namespace quarx::cmd::cluster::ops
