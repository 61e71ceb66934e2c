#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lib/kube/meta.h"
#include "lib/kube/pod.h"
#include "lib/kube/service.h"
#include "lib/kube/storage.h"
#include "src/apis/apps/v1/instance.h"
#include "src/apis/apps/v1/service_descriptor.h"
#include "src/apis/workloads/v1/instance_set.h"
#include "src/types/resources.h"

namespace quarx::workloads::v1alpha1 {

struct InstanceTemplate : apps::v1::InstanceTemplateBase {
  std::optional<std::string> image;
  std::optional<apps::v1::SchedulingPolicy> schedulingPolicy;
  std::optional<kube::ResourceRequirements> resources;
  std::vector<kube::EnvVar> env;
  std::vector<Value> volumes;
  std::vector<kube::VolumeMount> volumeMounts;
  std::vector<kube::PersistentVolumeClaim> volumeClaimTemplates;

  static data::FieldTable Fields();
};

struct InstanceUpdateStrategy {
  std::optional<int32_t> partition;
  std::optional<kube::IntOrString> maxUnavailable;
  std::optional<std::string> memberUpdateStrategy;

  static data::FieldTable Fields();
};

inline constexpr char kAccessModeNone[] = "None";
inline constexpr char kAccessModeReadonly[] = "Readonly";
inline constexpr char kAccessModeReadWrite[] = "ReadWrite";

struct ReplicaRole {
  std::string name;
  std::string accessMode;
  bool canVote = false;
  bool isLeader = false;

  static data::FieldTable Fields();
};

struct Action {
  std::string image;
  data::NullableList<std::string> command;
  Strings args;

  static data::FieldTable Fields();
};

struct RoleProbe {
  std::optional<std::string> builtinHandlerName;
  std::vector<Action> customHandler;
  int32_t initialDelaySeconds = 0;
  int32_t timeoutSeconds = 0;
  int32_t periodSeconds = 0;
  int32_t successThreshold = 0;
  int32_t failureThreshold = 0;
  std::string roleUpdateMechanism;

  static data::FieldTable Fields();
};

struct MembershipReconfiguration {
  std::optional<Action> switchoverAction;
  std::optional<Action> memberJoinAction;
  std::optional<Action> memberLeaveAction;
  std::optional<Action> logSyncAction;
  std::optional<Action> promoteAction;

  static data::FieldTable Fields();
};

struct Credential {
  apps::v1::CredentialVar username;
  apps::v1::CredentialVar password;

  static data::FieldTable Fields();
};

struct InstanceSetSpec {
  std::optional<int32_t> replicas;
  apps::v1::Ordinals defaultTemplateOrdinals;
  int32_t minReadySeconds = 0;
  std::optional<kube::LabelSelector> selector;
  std::optional<kube::Service> service;
  kube::PodTemplateSpec template_;
  std::vector<InstanceTemplate> instances;
  Strings offlineInstances;
  std::vector<kube::PersistentVolumeClaim> volumeClaimTemplates;
  std::string podManagementPolicy;
  std::optional<kube::IntOrString> parallelPodManagementConcurrency;
  std::string podUpdatePolicy;
  std::optional<InstanceUpdateStrategy> updateStrategy;
  std::vector<ReplicaRole> roles;
  std::optional<RoleProbe> roleProbe;
  std::optional<MembershipReconfiguration> membershipReconfiguration;
  std::optional<std::string> memberUpdateStrategy;
  bool paused = false;
  std::optional<Credential> credential;

  static data::FieldTable Fields();
};

struct MemberStatus {
  std::string podName;
  std::optional<ReplicaRole> role;

  static data::FieldTable Fields();
};

struct InstanceSetStatus : v1::InstanceSetProgress {
  std::vector<MemberStatus> membersStatus;
  bool readyWithoutPrimary = false;
  StringMap currentRevisions;
  StringMap updateRevisions;
  std::vector<v1::InstanceTemplateStatus> templatesStatus;

  static data::FieldTable Fields();
};

struct InstanceSet : kube::ApiObject {
  static constexpr const kube::Resource& kResource = types::kLegacyInstanceSets;

  InstanceSetSpec spec;
  InstanceSetStatus status;

  static data::FieldTable Fields();
};

}  // namespace quarx::workloads::v1alpha1
