// The legacy form of a database cluster.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lib/kube/meta.h"
#include "lib/kube/quantity.h"
#include "lib/kube/scalars.h"
#include "lib/kube/scheduling.h"
#include "src/apis/apps/v1/cluster.h"
#include "src/apis/apps/v1/service.h"
#include "src/apis/apps/v1alpha1/cluster_component.h"
#include "src/apis/workloads/v1alpha1/instance_set.h"
#include "src/types/resources.h"

namespace quarx::apps::v1alpha1 {

// Unchanged in the later version.
using v1::ClusterBackup;
using v1::Service;

// A termination policy that the later version no longer has.
inline constexpr char kHalt[] = "Halt";

inline constexpr char kAvailabilityPolicyNode[] = "node";
inline constexpr char kAvailabilityPolicyZone[] = "zone";

struct ShardingSpec {
  std::string name;
  ClusterComponentSpec template_;
  int32_t shards = 0;

  static data::FieldTable Fields();
};

struct ClusterService : Service {
  std::string shardingSelector;
  std::string componentSelector;

  static data::FieldTable Fields();
};

struct ClusterResources {
  kube::Quantity cpu;
  kube::Quantity memory;

  static data::FieldTable Fields();
};

struct ClusterStorage {
  kube::Quantity size;

  static data::FieldTable Fields();
};

struct ClusterNetwork {
  bool hostNetworkAccessible = false;
  bool publiclyAccessible = false;

  static data::FieldTable Fields();
};

struct ClusterSpec {
  std::string clusterDefinitionRef;
  std::string clusterVersionRef;
  std::string topology;
  std::string terminationPolicy;
  std::vector<ShardingSpec> shardingSpecs;
  std::vector<ClusterComponentSpec> componentSpecs;
  std::vector<ClusterService> services;
  std::optional<Affinity> affinity;
  std::vector<kube::Toleration> tolerations;
  std::optional<SchedulingPolicy> schedulingPolicy;
  std::optional<std::string> runtimeClassName;
  std::optional<ClusterBackup> backup;
  std::string tenancy;
  std::string availabilityPolicy;
  std::optional<int32_t> replicas;
  ClusterResources resources;
  ClusterStorage storage;
  std::optional<ClusterNetwork> network;

  // Null when there is none of that name.
  const ClusterComponentSpec* GetComponentByName(std::string_view name) const;
  const ShardingSpec* GetShardingByName(std::string_view name) const;

  // Empty when there is no such component.
  std::string GetComponentDefRefName(std::string_view name) const;

  static data::FieldTable Fields();
};

// Messages about objects, under keys such as "Pod/orders-mysql-0".
using ComponentMessageMap = data::Nullable<StringMap>;

// An absent map stays absent.
void SetObjectMessage(ComponentMessageMap& messages, std::string_view kind, std::string_view name,
                      std::string text);

struct ClusterComponentStatus {
  std::string phase;
  ComponentMessageMap message;
  std::optional<bool> podsReady;
  std::optional<kube::Timestamp> podsReadyTime;
  std::vector<workloads::v1alpha1::MemberStatus> membersStatus;

  StringMap GetMessage() const { return message; }
  void SetMessage(StringMap messages) { message = std::move(messages); }
  std::string GetObjectMessage(std::string_view kind, std::string_view name) const;
  void SetObjectMessage(std::string_view kind, std::string_view name, std::string text);

  static data::FieldTable Fields();
};

struct ClusterStatus {
  int64_t observedGeneration = 0;
  std::string phase;
  std::string message;
  Map<ClusterComponentStatus> components;
  int64_t clusterDefGeneration = 0;
  std::vector<kube::Condition> conditions;

  void SetComponentStatus(const std::string& name, ClusterComponentStatus status);

  static data::FieldTable Fields();
};

struct Cluster : kube::ApiObject {
  static constexpr const kube::Resource& kResource = types::kLegacyClusters;

  ClusterSpec spec;
  ClusterStatus status;

  // A cluster that must not be terminated is never being deleted.
  bool IsDeleting() const;
  bool IsUpdating() const { return status.observedGeneration != metadata.generation; }
  bool IsStatusUpdating() const { return !IsDeleting() && !IsUpdating(); }

  // The claims of every replica of a component, for the given claim templates or else for all. Empty when the
  // component or one of the templates is unknown.
  Strings GetVolumeClaimNames(std::string_view component_name, Strings template_names = {}) const;

  static data::FieldTable Fields();
};

}  // namespace quarx::apps::v1alpha1
