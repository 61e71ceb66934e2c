/*
 * Builds the promote command, which asks for a switchover that gives the candidate instance the
 * role of another one. The candidate's labels lead to its component, the component to its
 * definition, and the definition to the roles and to whether switchover is supported.
 * ValidatePromote walks this path and on the way stores the component's object name and, if the
 * user gave none, the instance that hands over its role. Run sends these to the template, so
 * validation has to come before it.
 */
#include <algorithm>

#include "lib/kube/pod.h"
#include "src/apis/apps/v1/component_definition.h"
#include "src/apis/operations/v1alpha1/ops_request_spec.h"
#include "src/cluster/lookup.h"
#include "src/cmd/cluster/ops/commands.h"
#include "src/cmd/cluster/ops/operations.h"
#include "src/types/labels.h"

namespace quarx::cmd::cluster::ops {
namespace {

constexpr char kCheckInstance[] =
    "please check the validity of the instance using \"quarx cluster list-instances\"";

Error InstanceNotFound(std::string_view name) { return {"instance {} not found, {}", name, kCheckInstance}; }

Error ForeignInstance(std::string_view name) {
  return {"instanceName {} does not belong to the current cluster, {}", name, kCheckInstance};
}

// An empty result is treated as having no role. FindTargetRole also uses this as the projection
// when it searches the pods.
const std::string& RoleOf(const kube::Pod& pod) { return ValueOf(pod.metadata.labels, types::kRoleLabel); }

struct PromoteOptions {
  OperationsOptions ops;

  std::string candidate;
  // Hands its role over to the candidate.
  std::string instance;

  // Empty until ValidatePromote fills it.
  std::string component_object_name;

  kube::Pod GetCandidate() const {
    // Marking the flag as required does not rule out an empty value, as in --candidate="".
    if (candidate.empty()) throw Error("--candidate is required");
    try {
      return ops.client().Get<kube::Pod>(ops.namespace_name(), candidate);
    } catch (const Error& error) {
      // Whatever made the read fail is reported as a missing instance, with the real error kept as
      // the cause.
      throw InstanceNotFound(candidate).CausedBy(error);
    }
  }

  // Throws if the cluster has no component or sharding of the name in the pod's labels, or if the
  // definition has no switchover action. The spec of a sharding is its template.
  apps::v1::ComponentDefinition GetSwitchableDefinition(const kube::Pod& pod) {
    const apps::v1::ClusterComponentSpec* spec = ops.FindComponentSpec(ComponentOrShardingOf(pod.metadata));
    if (spec == nullptr) throw ForeignInstance(candidate);
    // The namespace is empty because a ComponentDefinition belongs to the whole Kubernetes
    // cluster.
    auto definition = ops.client().Get<apps::v1::ComponentDefinition>("", spec->componentDef);
    if (const auto& actions = definition.spec.lifecycleActions; !actions || !actions->switchover) {
      throw Error(
          "this instance \"{} does not support switchover, you can define the switchover action in the "
          "componentDef \"{}\"",
          candidate, definition.metadata.name);
    }
    return definition;
  }

  // The role of `instance`. Without one it is the highest role, and its holder becomes `instance`.
  std::string FindTargetRole(std::string_view component, const std::vector<apps::v1::ReplicaRole>& roles) {
    // Selects by the component label even for a sharding, so only pods with the candidate's own
    // component label are considered.
    const std::string selector =
        quarx::cluster::InstanceSelector(ops.cluster_name(), types::kComponentNameLabel, component);
    const auto pods = ops.client().List<kube::Pod>(ops.namespace_name(), {.label_selector = selector});
    if (!instance.empty()) {
      const auto named =
          std::ranges::find(pods, instance, [](const kube::Pod& pod) { return pod.metadata.name; });
      // An existing pod of another component is reported as not found too, since the list holds
      // only this component's pods.
      if (named == pods.end()) throw InstanceNotFound(instance);
      return RoleOf(*named);
    }

    // Also protects the next step, which may not dereference the maximum of an empty range.
    if (roles.empty()) throw Error("component has no roles definition, does not support switchover");
    // With priorities leader 5 and follower 4 this picks leader. Of equal priorities the first in
    // the list wins.
    const std::string& role =
        std::ranges::max_element(roles, {}, &apps::v1::ReplicaRole::updatePriority)->name;
    // If no pod holds the role at the moment, `instance` stays empty and is sent that way.
    if (const auto holder = std::ranges::find(pods, role, RoleOf); holder != pods.end()) {
      instance = holder->metadata.name;
    }
    return role;
  }

  void ValidatePromote() {
    const kube::Pod pod = GetCandidate();
    const std::string& component = ValueOf(pod.metadata.labels, types::kComponentNameLabel);
    // For the cluster mycluster and the component mysql this gives "mycluster-mysql".
    component_object_name = fmt::format("{}-{}", ops.cluster_name(), component);

    // The definition is a temporary that lives until this statement ends, and the role is returned
    // as a copy, so no reference to its roles is left behind.
    const std::string target_role = FindTargetRole(component, GetSwitchableDefinition(pod).spec.roles);
    if (target_role.empty()) {
      throw Error("componentDefinition has no role is serviceable and writable, does not support switchover");
    }
    if (RoleOf(pod).empty()) {
      throw Error("instance {} cannot be promoted because it had a invalid role label", candidate);
    }
    // Naming one pod as both instance and candidate ends here as well, since the two roles are
    // then equal.
    if (RoleOf(pod) == target_role) {
      throw Error("instanceName {} cannot be promoted because it is already the targetRole {} instance",
                  candidate, target_role);
    }
    // Catches a candidate from another cluster whose component has the same name as one here, say
    // mysql in both. The lookup by component name alone lets such a pod through.
    if (ValueOf(pod.metadata.labels, types::kAppInstanceLabel) != ops.cluster_name()) {
      throw ForeignInstance(candidate);
    }
  }

  void Run(const Strings& args) {
    ops.Complete(args);
    ops.Validate([this] { ValidatePromote(); });
    // The values are copied into the input only now, after Validate has filled in the object name
    // and perhaps the instance.
    ops.Run(
        {{"componentObjectName", component_object_name}, {"instance", instance}, {"candidate", candidate}});
  }
};

}  // namespace

cli::CommandPtr NewPromoteCmd(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandPtr command = cli::NewCommand({
      .use = "promote NAME [--instance <instance-name>]",
      .summary = "Promote a non-primary or non-leader instance as the new primary or leader of the cluster",
      .example = R"(
        # make the instance mycluster-mysql-1 the new primary or leader
        quarx cluster promote mycluster --candidate mycluster-mysql-1)",
  });
  // There is no --components flag because the candidate's labels already decide the component.
  auto& options = command->Own<PromoteOptions>(
      OperationsOptions(factory, streams, operations::v1alpha1::kOpsTypeSwitchover, ComponentsFlag::kAbsent));
  options.ops.AddCommonFlags(*command);
  cli::FlagSet& flags = command->flags();
  flags
      .String("candidate", options.candidate,
              "Specify the instance name as the new primary or leader of the cluster, you can get the "
              "instance name by running \"quarx cluster list-instances\"")
      .Required();
  flags.String("instance", options.instance,
               "Specify the instance name that will transfer its role to the candidate pod, If not set, the "
               "current primary or leader of the cluster will be used.");
  flags.Bool("auto-approve", options.ops.auto_approve,
             "Skip interactive approval before promote the instance");
  command->OnRun([&options](const Strings& args) { options.Run(args); });
  return command;
}

}  // namespace quarx::cmd::cluster::ops
