#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lib/kube/meta.h"
#include "lib/kube/pod.h"
#include "lib/kube/storage.h"
#include "src/apis/apps/v1/component_definition.h"
#include "src/apis/apps/v1/instance.h"
#include "src/types/resources.h"

namespace quarx::workloads::v1 {

struct InstanceTemplate : apps::v1::InstanceTemplateBase {
  std::optional<apps::v1::SchedulingPolicy> schedulingPolicy;
  std::optional<kube::ResourceRequirements> resources;
  std::vector<kube::EnvVar> env;
  std::vector<kube::PersistentVolumeClaim> volumeClaimTemplates;

  static data::FieldTable Fields();
};

struct MembershipReconfiguration {
  std::optional<apps::v1::Action> switchover;

  static data::FieldTable Fields();
};

struct ConfigTemplate {
  std::string name;
  int64_t generation = 0;
  std::optional<apps::v1::Action> reconfigure;
  std::string reconfigureActionName;
  StringMap parameters;

  static data::FieldTable Fields();
};

struct InstanceSetSpec {
  std::optional<int32_t> replicas;
  apps::v1::Ordinals defaultTemplateOrdinals;
  int32_t minReadySeconds = 0;
  std::optional<kube::LabelSelector> selector;
  kube::PodTemplateSpec template_;
  std::vector<InstanceTemplate> instances;
  Strings offlineInstances;
  std::vector<kube::PersistentVolumeClaim> volumeClaimTemplates;
  std::optional<apps::v1::PersistentVolumeClaimRetentionPolicy> persistentVolumeClaimRetentionPolicy;
  std::string podManagementPolicy;
  std::optional<kube::IntOrString> parallelPodManagementConcurrency;
  std::string podUpdatePolicy;
  std::optional<apps::v1::InstanceUpdateStrategy> instanceUpdateStrategy;
  std::optional<std::string> memberUpdateStrategy;
  std::vector<apps::v1::ReplicaRole> roles;
  std::optional<MembershipReconfiguration> membershipReconfiguration;
  StringMap templateVars;
  bool paused = false;
  std::vector<ConfigTemplate> configs;

  static data::FieldTable Fields();
};

struct MemberStatus {
  std::string podName;
  std::optional<apps::v1::ReplicaRole> role;

  static data::FieldTable Fields();
};

struct InstanceConfigStatus {
  std::string name;
  int64_t generation = 0;

  static data::FieldTable Fields();
};

struct InstanceStatus {
  std::string podName;
  std::vector<InstanceConfigStatus> configs;

  static data::FieldTable Fields();
};

struct InstanceTemplateStatus {
  std::string name;
  int32_t replicas = 0;
  int32_t readyReplicas = 0;
  int32_t availableReplicas = 0;
  int32_t currentReplicas = 0;
  int32_t updatedReplicas = 0;

  static data::FieldTable Fields();
};

// What the status of an instance set begins with in every version.
struct InstanceSetProgress {
  int64_t observedGeneration = 0;
  int32_t replicas = 0;
  int32_t readyReplicas = 0;
  int32_t currentReplicas = 0;
  int32_t updatedReplicas = 0;
  std::string currentRevision;
  std::string updateRevision;
  std::vector<kube::Condition> conditions;
  int32_t availableReplicas = 0;
  int32_t initReplicas = 0;
  int32_t readyInitReplicas = 0;

  static data::FieldTable Fields();
};

struct InstanceSetStatus : InstanceSetProgress {
  // Of the members whose role is known.
  std::vector<MemberStatus> membersStatus;
  std::vector<InstanceStatus> instanceStatus;
  StringMap currentRevisions;
  StringMap updateRevisions;
  std::vector<InstanceTemplateStatus> templatesStatus;

  static data::FieldTable Fields();
};

// The workload that runs the pods of a component.
struct InstanceSet : kube::ApiObject {
  static constexpr const kube::Resource& kResource = types::kInstanceSets;

  InstanceSetSpec spec;
  InstanceSetStatus status;

  // Every instance that the latest spec asks for is there, updated and ready.
  bool IsInstancesReady() const;
  // Besides, where there are roles, every instance has one.
  bool IsInstanceSetReady() const;

  static data::FieldTable Fields();
};

}  // namespace quarx::workloads::v1
