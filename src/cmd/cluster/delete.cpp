#include "src/action/delete.h"

#include "src/cluster/lookup.h"
#include "src/cmd/cluster/existing.h"
#include "src/printer/printer.h"
#include "src/types/labels.h"
#include "src/util/completion.h"
#include "src/util/components.h"
#include "src/util/lookups.h"

namespace quarx::cmd::cluster {
namespace {

using apps::v1::Cluster;

constexpr char kExample[] = R"(
  # delete a cluster named mycluster
  quarx cluster delete mycluster

  # delete a cluster by label selector
  quarx cluster delete --selector clusterdefinition.dorvane.io/name=corvel-mysql

  # delete a cluster named mycluster forcedly
  quarx cluster delete mycluster --force)";

Cluster GetClusterFromObject(const Value& object) {
  const std::string kind = data::GetString(object, {"kind"});
  if (kind != types::kClusters.kind) throw Error("object {} is not of kind {}", kind, types::kClusters.kind);
  return data::Decode<Cluster>(object, data::kShown);
}

// Tells the operator not to run, nor wait for, the pre-terminate action of any component or shard. What is
// gone is left out, a component as well as the Component kind itself: a cluster half removed is what --force
// is for.
void SkipPreTerminate(const kube::Client& client, const Cluster& cluster) {
  const std::string& name = cluster.metadata.name;
  const std::string& ns = cluster.metadata.namespace_;
  // The server answers 404 alike for an object that is not there and for a kind that it does not serve.
  const auto annotate = [&](const std::string& object) {
    util::IgnoreNotFound([&] {
      util::AddAnnotationToComponentOrShard(client, object, ns, types::kSkipPreTerminateAnnotation, "true");
    });
  };
  const auto failing = [](const std::string& part) {
    return "failed to add annotation to component " + part;
  };

  for (const auto& component : cluster.spec.componentSpecs) {
    WithContext(failing(component.name), [&] { annotate(name + "-" + component.name); });
  }
  for (const auto& sharding : cluster.spec.shardings) {
    WithContext(failing(sharding.name), [&] {
      std::vector<apps::v1::Component> shards;
      util::IgnoreNotFound(
          [&] { shards = quarx::cluster::ListShardingComponents(client, name, ns, sharding.name); });
      for (const auto& shard : shards) annotate(shard.metadata.name);
    });
  }
}

void ClusterPreDeleteHook(const action::DeleteOptions& options, const Value& object) {
  const Cluster cluster = GetClusterFromObject(object);
  // A policy that cannot be read may be one that protects the cluster.
  if (data::RequireString(object, {"spec", "terminationPolicy"}) == apps::v1::kDoNotTerminate) {
    throw Error("cluster {} is protected by termination policy {}, skip deleting", cluster.metadata.name,
                apps::v1::kDoNotTerminate);
  }
  if (!options.force) return;
  options.streams.out << printer::BoldRed(
      "WARNING: Using --force may lead to potential data loss or residual dirty data if the cluster "
      "depends on other clusters.\n");
  SkipPreTerminate(options.factory.client(), cluster);
}

}  // namespace

cli::CommandPtr NewDeleteCmd(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandPtr command =
      cli::NewCommand({.use = "delete NAME", .summary = "Delete clusters.", .example = kExample});
  auto& options = command->Own<action::DeleteOptions>(factory, streams, types::kClusters);
  options.pre_delete_hook = [&options](const Value& object) { ClusterPreDeleteHook(options, object); };
  options.AddFlags(*command);
  command->CompleteArgs(util::ResourceNameCompletionFunc(factory, types::kClusters));
  command->OnRun([&options](const Strings& args) {
    if (args.empty() && options.label_selector.empty()) {
      throw Error("missing cluster name or a lable selector");
    }
    options.names = args;
    options.Run();
  });
  return command;
}

}  // namespace quarx::cmd::cluster
