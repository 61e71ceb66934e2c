#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/kube/meta.h"
#include "src/apis/apps/v1/instance.h"
#include "src/apis/apps/v1/security.h"
#include "src/apis/apps/v1/service.h"
#include "src/apis/dataprotection/v1alpha1/retention_period.h"
#include "src/types/resources.h"

namespace quarx::apps::v1 {

// Termination policies. Delete keeps the backups of a cluster, and WipeOut removes them too.
inline constexpr char kDoNotTerminate[] = "DoNotTerminate";
inline constexpr char kDelete[] = "Delete";
inline constexpr char kWipeOut[] = "WipeOut";
inline constexpr std::string_view kTerminationPolicies[] = {kDoNotTerminate, kDelete, kWipeOut};

inline constexpr char kClusterPhaseCreating[] = "Creating";
inline constexpr char kClusterPhaseRunning[] = "Running";
inline constexpr char kClusterPhaseUpdating[] = "Updating";
inline constexpr char kClusterPhaseStopping[] = "Stopping";
inline constexpr char kClusterPhaseStopped[] = "Stopped";
inline constexpr char kClusterPhaseDeleting[] = "Deleting";
inline constexpr char kClusterPhaseFailed[] = "Failed";
inline constexpr char kClusterPhaseAbnormal[] = "Abnormal";

// In the order of their rank.
inline constexpr std::string_view kClusterPhases[] = {
    kClusterPhaseCreating, kClusterPhaseRunning,  kClusterPhaseUpdating, kClusterPhaseStopping,
    kClusterPhaseStopped,  kClusterPhaseDeleting, kClusterPhaseFailed,   kClusterPhaseAbnormal};

struct ClusterComponentSpec {
  std::string name;
  std::string componentDef;
  std::string serviceVersion;
  std::vector<ServiceRef> serviceRefs;
  StringMap labels;
  StringMap annotations;
  std::vector<kube::EnvVar> env;
  int32_t replicas = 0;
  std::optional<SchedulingPolicy> schedulingPolicy;
  kube::ResourceRequirements resources;
  std::vector<ClusterComponentVolumeClaimTemplate> volumeClaimTemplates;
  std::optional<PersistentVolumeClaimRetentionPolicy> persistentVolumeClaimRetentionPolicy;
  std::vector<Value> volumes;
  std::vector<ClusterComponentService> services;
  std::vector<ComponentSystemAccount> systemAccounts;
  std::vector<ClusterComponentConfig> configs;
  bool tls = false;
  std::optional<Issuer> issuer;
  std::string serviceAccountName;
  std::optional<kube::IntOrString> parallelPodManagementConcurrency;
  std::optional<std::string> podUpdatePolicy;
  std::optional<InstanceUpdateStrategy> instanceUpdateStrategy;
  std::vector<InstanceTemplate> instances;
  Strings offlineInstances;
  std::optional<bool> disableExporter;
  std::optional<bool> stop;

  static data::FieldTable Fields();
};

struct ClusterSharding {
  std::string name;
  std::string shardingDef;
  ClusterComponentSpec template_;
  int32_t shards = 0;

  static data::FieldTable Fields();
};

struct ClusterBackup {
  std::optional<bool> enabled;
  dataprotection::v1alpha1::RetentionPeriod retentionPeriod;
  std::string method;
  std::string cronExpression;
  std::optional<int64_t> startingDeadlineMinutes;
  std::string repoName;
  std::optional<bool> pitrEnabled;
  std::string continuousMethod;
  std::optional<bool> incrementalBackupEnabled;
  std::string incrementalCronExpression;

  static data::FieldTable Fields();
};

struct ClusterSpec {
  std::string clusterDef;
  std::string topology;
  std::string terminationPolicy;
  std::vector<ClusterComponentSpec> componentSpecs;
  std::vector<ClusterSharding> shardings;
  std::optional<std::string> runtimeClassName;
  std::optional<SchedulingPolicy> schedulingPolicy;
  std::vector<ClusterService> services;
  std::optional<ClusterBackup> backup;

  // The first of that name, or null.
  const ClusterComponentSpec* GetComponentByName(std::string_view name) const;
  const ClusterSharding* GetShardingByName(std::string_view name) const;

  static data::FieldTable Fields();
};

struct ClusterComponentStatus {
  std::string phase;
  // By "<kind>/<name>" of the object that each concerns.
  StringMap message;
  int64_t observedGeneration = 0;
  bool upToDate = false;

  const std::string& GetObjectMessage(std::string_view kind, std::string_view name) const;

  static data::FieldTable Fields();
};

struct ClusterStatus {
  int64_t observedGeneration = 0;
  std::string phase;
  std::string message;
  Map<ClusterComponentStatus> components;
  Map<ClusterComponentStatus> shardings;
  std::vector<kube::Condition> conditions;

  void SetComponentStatus(std::string name, ClusterComponentStatus status);

  static data::FieldTable Fields();
};

struct Cluster : kube::ApiObject {
  static constexpr const kube::Resource& kResource = types::kClusters;

  ClusterSpec spec;
  ClusterStatus status;

  // Marked for deletion, under a policy that allows it.
  bool IsDeleting() const;
  // The operator has yet to see the latest spec.
  bool IsUpdating() const;
  bool IsStatusUpdating() const { return !IsDeleting() && !IsUpdating(); }
  const ClusterComponentSpec* GetComponentByName(std::string_view name) const {
    return spec.GetComponentByName(name);
  }

  static data::FieldTable Fields();
};

}  // namespace quarx::apps::v1
