#include "src/cluster/objects.h"

#include <algorithm>
#include <iterator>

#include "src/cluster/lookup.h"
#include "src/types/labels.h"
#include "src/util/errors.h"
#include "src/util/lookups.h"

namespace quarx::cluster {
namespace {

namespace dp = dataprotection::v1alpha1;
using apps::v1::Cluster;
using apps::v1::ComponentDefinition;

void MarkFailedProvisioning(apps::v1::ClusterStatus& status) {
  for (const std::string_view type : {"ProvisioningStarted", "ApplyResources"}) {
    const kube::Condition* condition = kube::FindCondition(status.conditions, type);
    if (condition != nullptr && condition->status == kube::kConditionFalse) status.phase = kConditionsError;
  }
}

void Fetch(TypeNeed need, const std::function<void()>& read) {
  if (need == TypeNeed::kRequired) read();
  if (need == TypeNeed::kOptional) util::IgnoreFailure(read);
}

// What the platform has made for the cluster.
template <kube::Kind T>
std::vector<T> ListManaged(const kube::Client& client, const Cluster& cluster) {
  const std::string selector = InstanceSelector(cluster.metadata.name, types::kAppManagedByLabel, "dorvane");
  return client.List<T>(cluster.metadata.namespace_, {.label_selector = selector});
}

template <kube::Kind T>
void ListIfRequired(const kube::Client& client, const Cluster& cluster, TypeNeed need,
                    std::vector<T>& objects) {
  if (need == TypeNeed::kRequired) objects = ListManaged<T>(client, cluster);
}

bool TakesBackup(const kube::Pod& pod) {
  return !ValueOf(pod.metadata.labels, types::kBackupNameLabel).empty();
}

void AddEvents(const kube::Client& client, ClusterObjects& objects) {
  objects.events = client.SearchEvents(objects.cluster);
  for (const kube::Pod& pod : objects.pods) {
    std::ranges::move(client.SearchEvents(pod), std::back_inserter(objects.events));
  }
}

void AddDataProtection(const kube::Client& client, ClusterObjects& objects) {
  const kube::ObjectMeta& cluster = objects.cluster.metadata;
  const kube::ListOptions selection{.label_selector = InstanceSelector(cluster.name)};
  objects.backup_policies = client.List<dp::BackupPolicy>(cluster.namespace_, selection);
  objects.backup_schedules = client.List<dp::BackupSchedule>(cluster.namespace_, selection);
  objects.backups = client.List<dp::Backup>(cluster.namespace_, selection);
  std::erase_if(objects.backups, [&](const dp::Backup& backup) {
    const std::string& owner = ValueOf(backup.metadata.labels, types::kBackupClusterUidLabel);
    return !owner.empty() && owner != cluster.uid;
  });
}

std::vector<ComponentDefinition> ComponentDefinitionsOf(const kube::Client& client, const Cluster& cluster) {
  const std::vector<ComponentDefinition> all = client.List<ComponentDefinition>();
  std::vector<ComponentDefinition> used;
  for (const auto& component : cluster.spec.componentSpecs) {
    const auto found = std::ranges::find(all, component.componentDef,
                                         [](const auto& definition) { return definition.metadata.name; });
    if (found != all.end()) used.push_back(*found);
  }
  return used;
}

}  // namespace

ClusterObjects ObjectsGetter::Get(std::string_view ns, std::string_view name) {
  return Get(GetClusterByName(client_, name, ns));
}

ClusterObjects ObjectsGetter::Get(Cluster cluster) {
  MarkFailedProvisioning(cluster.status);
  ClusterObjects objects{.cluster = std::move(cluster)};
  const Cluster& owner = objects.cluster;

  if (options_.with_cluster_def != TypeNeed::kNone) {
    objects.cluster_def = ClusterDefinitionNamed(owner.spec.clusterDef);
  }
  ListIfRequired(client_, owner, options_.with_service, objects.services);
  ListIfRequired(client_, owner, options_.with_secret, objects.secrets);
  ListIfRequired(client_, owner, options_.with_config_map, objects.config_maps);
  ListIfRequired(client_, owner, options_.with_pvc, objects.pvcs);
  ListIfRequired(client_, owner, options_.with_pod, objects.pods);
  std::erase_if(objects.pods, TakesBackup);
  objects.nodes = NodesOf(objects.pods);
  if (options_.with_event == TypeNeed::kRequired) AddEvents(client_, objects);
  if (options_.with_data_protection == TypeNeed::kRequired) AddDataProtection(client_, objects);
  Fetch(options_.with_comp_def, [&] { objects.comp_defs = ComponentDefinitionsOf(client_, owner); });
  Fetch(options_.with_comp, [&] { objects.components = ListManaged<apps::v1::Component>(client_, owner); });
  return objects;
}

const apps::v1::ClusterDefinition& ObjectsGetter::ClusterDefinitionNamed(const std::string& name) {
  if (!cluster_definitions_.contains(name)) {
    apps::v1::ClusterDefinition definition;
    Fetch(options_.with_cluster_def,
          [&] { definition = client_.Get<apps::v1::ClusterDefinition>("", name); });
    cluster_definitions_.emplace(name, std::move(definition));
  }
  return cluster_definitions_[name];
}

std::vector<kube::Node> ObjectsGetter::NodesOf(const std::vector<kube::Pod>& pods) {
  std::vector<kube::Node> nodes;
  for (const kube::Pod& pod : pods) {
    const std::string& name = pod.spec.nodeName;
    if (name.empty() || util::GetNodeByName(nodes, name) != nullptr) continue;
    if (!nodes_.contains(name)) nodes_.emplace(name, client_.Find<kube::Node>("", name));
    if (const std::optional<kube::Node>& node = nodes_[name]) nodes.push_back(*node);
  }
  return nodes;
}

}  // namespace quarx::cluster
