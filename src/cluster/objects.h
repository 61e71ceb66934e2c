// Gathering a cluster and the objects that belong to it.
#pragma once

#include <future>
#include <optional>
#include <string_view>
#include <vector>

#include "lib/kube/client.h"
#include "lib/kube/config_map.h"
#include "lib/kube/event.h"
#include "lib/kube/node.h"
#include "lib/kube/pod.h"
#include "lib/kube/secret.h"
#include "lib/kube/service.h"
#include "lib/kube/storage.h"
#include "src/apis/apps/v1/cluster.h"
#include "src/apis/apps/v1/cluster_definition.h"
#include "src/apis/apps/v1/component.h"
#include "src/apis/apps/v1/component_definition.h"
#include "src/apis/dataprotection/v1alpha1/backup.h"
#include "src/apis/dataprotection/v1alpha1/backup_policy.h"
#include "src/apis/dataprotection/v1alpha1/backup_schedule.h"

namespace quarx::cluster {

// The phase shown for a cluster whose provisioning has failed. The server never stores it.
inline constexpr char kConditionsError[] = "ConditionsError";

enum class TypeNeed {
  kNone,
  kRequired,
  // A failure is ignored. Only definitions and components can be optional: for other kinds this is kNone.
  kOptional,
};

struct GetOptions {
  TypeNeed with_cluster_def = TypeNeed::kNone;
  TypeNeed with_config_map = TypeNeed::kNone;
  TypeNeed with_pvc = TypeNeed::kNone;
  TypeNeed with_service = TypeNeed::kNone;
  TypeNeed with_secret = TypeNeed::kNone;
  // Brings the pods' nodes too.
  TypeNeed with_pod = TypeNeed::kNone;
  TypeNeed with_event = TypeNeed::kNone;
  TypeNeed with_data_protection = TypeNeed::kNone;
  TypeNeed with_comp_def = TypeNeed::kNone;
  TypeNeed with_comp = TypeNeed::kNone;

  bool operator==(const GetOptions&) const = default;
};

// What was not asked for is empty.
struct ClusterObjects {
  apps::v1::Cluster cluster;
  // An empty record when it was optional and could not be read.
  std::optional<apps::v1::ClusterDefinition> cluster_def;
  // Without those that take backups.
  std::vector<kube::Pod> pods;
  std::vector<kube::Service> services;
  std::vector<kube::Secret> secrets;
  std::vector<kube::PersistentVolumeClaim> pvcs;
  // Each once, in the order in which the pods name them.
  std::vector<kube::Node> nodes;
  std::vector<kube::ConfigMap> config_maps;
  // Of the cluster, then of each of `pods`.
  std::vector<kube::Event> events;
  std::vector<dataprotection::v1alpha1::BackupPolicy> backup_policies;
  std::vector<dataprotection::v1alpha1::BackupSchedule> backup_schedules;
  // Without those of an earlier cluster of the same name.
  std::vector<dataprotection::v1alpha1::Backup> backups;
  // One for each component, shards aside, whose definition exists.
  std::vector<apps::v1::ComponentDefinition> comp_defs;
  std::vector<apps::v1::Component> components;
};

// As the views read an object of the server: with data::kShown, and without the managed fields, which no view
// shows and which are much of an object.
template <data::Record T>
T ReadShown(Value object) {
  if (Value* meta = data::Find(object, {"metadata"}); meta != nullptr && meta->is_object()) {
    meta->get_object().erase("managedFields");
  }
  return data::Decode<T>(object, data::kShown);
}

// One getter serves all clusters of a run, and reads each cluster definition and node only once. The first
// failure of a required kind is thrown unchanged. Objects are read as views read them (data::kShown): a
// field that does not fit fails nothing.
class ObjectsGetter {
 public:
  ObjectsGetter(const kube::Client& client, const GetOptions& options) : client_(client), options_(options) {}

  ClusterObjects Get(std::string_view ns, std::string_view name);
  // For a cluster that has been read already.
  ClusterObjects Get(apps::v1::Cluster cluster);
  // For many clusters that have been read already, in their order. Each kind is listed for all of them
  // together, a page at a time, in their namespace or, when they are in several, across namespaces; so the
  // requests do not grow with the clusters, but for the nodes.
  std::vector<ClusterObjects> GetAll(std::vector<apps::v1::Cluster> clusters);
  // Starts listing the pods of all clusters in `ns`, or in every namespace when it is empty, while the
  // clusters themselves are still being read: for a GetAll of the clusters there, which takes its pods from
  // this list. Nothing is listed when the pods are not asked for.
  void ListPodsAhead(std::string_view ns);

 private:
  const apps::v1::ClusterDefinition& ClusterDefinitionNamed(const std::string& name);
  std::vector<kube::Node> NodesOf(const std::vector<kube::Pod>& pods);

  const kube::Client& client_;
  GetOptions options_;
  Map<apps::v1::ClusterDefinition> cluster_definitions_;
  // Nothing stands for a node that no longer exists.
  Map<std::optional<kube::Node>> nodes_;
  std::future<std::vector<kube::Pod>> pods_ahead_;
};

}  // namespace quarx::cluster
