/*
 * Builds the rebuild-instance command, which asks for chosen instances of one component to be
 * rebuilt, optionally from a backup and on given nodes. CompleteRebuild reads each pod, checks
 * that they belong together, checks the backup and parses the "name=value" flags into one request
 * entry. Unlike a check handed to Validate, this happens between Complete and Validate. Any
 * mistake therefore ends the command before the user is asked to confirm.
 */
#include "lib/kube/pod.h"
#include "src/apis/dataprotection/v1alpha1/backup.h"
#include "src/apis/operations/v1alpha1/ops_request_spec.h"
#include "src/cmd/cluster/ops/commands.h"
#include "src/cmd/cluster/ops/operations.h"
#include "src/types/labels.h"
#include "src/util/cluster_flags.h"

namespace quarx::cmd::cluster::ops {
namespace {

namespace api = operations::v1alpha1;

// Throws unless the text has exactly one "=".
std::pair<std::string, std::string> SplitPair(std::string_view text, std::string_view what) {
  // A value cannot contain "=" itself: "OPTS=a=b" splits into three parts and is refused.
  const Strings parts = Split(text, "=");
  if (parts.size() != 2) throw Error("unknown format for {}: {}", what, text);
  return {parts[0], parts[1]};
}

struct RebuildInstanceOptions {
  OperationsOptions ops;

  Strings instance_names;
  bool in_place = false;
  std::string backup_name;
  std::string source_backup_target_name;
  // "instance=node".
  Strings nodes;
  // Each is "name=value", or several of those separated by commas.
  Strings env;

  // Returns the component or sharding that all the instances share, and throws at the first pod
  // that breaks a rule. Instances from different shards of one sharding pass, as they share the
  // sharding's name.
  std::string GetCommonComponent() {
    // Reads the cluster before any pod, so a missing cluster is reported first.
    const std::string& cluster_name = ops.cluster().metadata.name;
    std::string component;
    for (const std::string& name : instance_names) {
      const kube::ObjectMeta pod = ops.client().Get<kube::Pod>(ops.namespace_name(), name).metadata;
      if (ValueOf(pod.labels, types::kAppInstanceLabel) != cluster_name) {
        throw Error("the instance \"{}\" not belongs the cluster \"{}\"", name, cluster_name);
      }
      if (pod.labels.contains(types::kShardingNameLabel) && !in_place) {
        throw Error("sharding cluster only supports to rebuild instance in place");
      }
      // `component` is empty only until the first pod has set it, so that pod has nothing to be
      // compared with.
      if (!component.empty() && component != ComponentOrShardingOf(pod)) {
        throw Error("these instances do not belong to the same component");
      }
      component = ComponentOrShardingOf(pod);
    }
    return component;
  }

  // One of an earlier cluster of the same name carries another UID.
  void CheckBackup() {
    // The backup is looked up in the cluster's own namespace, so one kept elsewhere is not found.
    const kube::ObjectMeta backup =
        ops.client().Get<dataprotection::v1alpha1::Backup>(ops.namespace_name(), backup_name).metadata;
    // A backup without the UID label is accepted on the cluster's name alone. With the label, a
    // backup of a deleted mycluster is refused for a new mycluster.
    const std::string& uid = ValueOf(backup.labels, types::kBackupClusterUidLabel);
    if (ValueOf(backup.labels, types::kAppInstanceLabel) != ops.cluster_name() ||
        (!uid.empty() && uid != ops.cluster().metadata.uid)) {
      throw Error("the backup \"{}\" does not belong to the cluster \"{}\"", backup_name, ops.cluster_name());
    }
  }

  std::vector<kube::EnvVar> GetRestoreEnv() const {
    std::vector<kube::EnvVar> variables;
    for (const std::string& entries : env) {
      // "A=1,B=2" yields two variables. A comma inside a value splits it as well, so "LIST=a,b"
      // fails at "b", which has no "=".
      for (const std::string& entry : Split(entries, ",")) {
        const auto [name, value] = SplitPair(entry, "env");
        variables.push_back({.name = name, .value = value});
      }
    }
    return variables;
  }

  std::vector<api::Instance> GetInstances() const {
    StringMap node_of;
    for (const std::string& entry : nodes) {
      const auto [instance, node] = SplitPair(entry, "node");
      // If an instance is given twice, the later node replaces the earlier one.
      node_of[instance] = node;
    }
    std::vector<api::Instance> instances;
    // Follows the order of --instances. An entry in `nodes` for an instance not listed there has
    // no effect on the request.
    for (const std::string& name : instance_names) instances.push_back({name, ValueOf(node_of, name)});
    return instances;
  }

  // Needs ops.Complete to have run, as the pods and the backup are looked up by the namespace and
  // cluster name it stores.
  api::RebuildInstance CompleteRebuild() {
    // Without this check the loop over the instances would do nothing and leave the component's
    // name empty.
    if (instance_names.empty()) throw Error("instances can not be empty");
    api::RebuildInstance rebuild;
    rebuild.componentName = GetCommonComponent();
    // The backup is optional, but the restore variables are parsed and sent whether or not there
    // is one.
    if (!backup_name.empty()) CheckBackup();
    rebuild.restoreEnv = GetRestoreEnv();
    rebuild.instances = GetInstances();
    rebuild.inPlace = in_place;
    rebuild.backupName = backup_name;
    rebuild.sourceBackupTargetName = source_backup_target_name;
    return rebuild;
  }

  void Run(const Strings& args) {
    ops.Complete(args);
    // The template's input is a list. One entry is enough because all the instances belong to one
    // component.
    const std::vector<api::RebuildInstance> rebuilds = {CompleteRebuild()};
    // No check is passed, since CompleteRebuild has done that work. The call is still needed to
    // set up the confirmation.
    ops.Validate();
    ops.Run({{"rebuildInstanceFrom", data::Encode(rebuilds)}});
  }
};

}  // namespace

cli::CommandPtr NewRebuildInstanceCmd(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandPtr command = cli::NewCommand({
      .use = "rebuild-instance NAME",
      .summary = "Rebuild the specified instances in the cluster.",
      .example = R"(
        # rebuild instances by creating new ones and removing the old ones
        quarx cluster rebuild-instance mycluster --instances pod1,pod2

        # rebuild an instance on a given node
        quarx cluster rebuild-instance mycluster --instances pod1 --node pod1=node1

        # rebuild an instance under the same pod name
        quarx cluster rebuild-instance mycluster --instances pod1 --in-place

        # rebuild instances from a backup, under the same pod names
        quarx cluster rebuild-instance mycluster --instances pod1,pod2 --backup mybackup --in-place)",
  });
  // --components is left out because the instances themselves determine the component.
  auto& options = command->Own<RebuildInstanceOptions>(
      OperationsOptions(factory, streams, api::kOpsTypeRebuildInstance, ComponentsFlag::kAbsent));
  options.ops.AddCommonFlags(*command);
  cli::FlagSet& flags = command->flags();
  flags.Bool("auto-approve", options.ops.auto_approve,
             "Skip interactive approval before rebuilding the instances.gi");
  flags.Bool("in-place", options.in_place,
             "rebuild the instance with the same pod name. if not set, will create a new instance by "
             "horizontalScaling and remove the instance after the new instance is ready");
  flags.String("backup", options.backup_name, "instances will be rebuild by the specified backup.");
  flags.StringSlice("instances", options.instance_names, "instances which need to rebuild.")
      .Completion(util::CompleteInstances(factory));
  flags.String("source-backup-target", options.source_backup_target_name,
               "To rebuild a sharding component instance from a backup, you can specify the name of the "
               "source backup target");
  flags.StringSlice("node", options.nodes,
                    "specified the target node which rebuilds the instance on the node otherwise will "
                    "rebuild on a random node. format: insName1=nodeName,insName2=nodeName");
  // The entries are taken as typed; GetRestoreEnv does the splitting at commas.
  flags.StringArray("restore-env", options.env,
                    "provide the necessary env for the 'Restore' operation from the backup. format: "
                    "key1=value, key2=value");
  command->OnRun([&options](const Strings& args) { options.Run(args); });
  return command;
}

}  // namespace quarx::cmd::cluster::ops
