// How the instances (pods) of a component are made, placed, configured and updated.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/kube/container.h"
#include "lib/kube/int_or_string.h"
#include "lib/kube/scheduling.h"
#include "lib/kube/storage.h"
#include "src/apis/apps/v1/action.h"

namespace quarx::apps::v1 {

struct Range {
  int32_t start = 0;
  int32_t end = 0;

  static data::FieldTable Fields();
};

struct Ordinals {
  std::vector<Range> ranges;
  std::vector<int32_t> discrete;

  static data::FieldTable Fields();
};

struct SchedulingPolicy {
  std::string schedulerName;
  StringMap nodeSelector;
  std::string nodeName;
  std::optional<kube::Affinity> affinity;
  std::vector<kube::Toleration> tolerations;
  std::vector<kube::TopologySpreadConstraint> topologySpreadConstraints;

  static data::FieldTable Fields();
};

struct PersistentVolumeClaimSpec {
  Strings accessModes;
  kube::VolumeResourceRequirements resources;
  std::optional<std::string> storageClassName;
  std::optional<std::string> volumeMode;
  std::optional<std::string> volumeAttributesClassName;

  static data::FieldTable Fields();
};

struct ClusterComponentVolumeClaimTemplate {
  std::string name;
  StringMap labels;
  StringMap annotations;
  PersistentVolumeClaimSpec spec;

  static data::FieldTable Fields();
};

struct PersistentVolumeClaimRetentionPolicy {
  std::string whenDeleted;
  std::string whenScaled;

  static data::FieldTable Fields();
};

// What an instance template begins with in every kind that has them.
struct InstanceTemplateBase {
  std::string name;
  std::optional<int32_t> replicas;
  Ordinals ordinals;
  StringMap annotations;
  StringMap labels;

  int32_t GetReplicas() const { return replicas.value_or(1); }

  static data::FieldTable Fields();
};

struct InstanceTemplate : InstanceTemplateBase {
  std::optional<SchedulingPolicy> schedulingPolicy;
  std::optional<kube::ResourceRequirements> resources;
  std::vector<kube::EnvVar> env;
  std::vector<ClusterComponentVolumeClaimTemplate> volumeClaimTemplates;

  static data::FieldTable Fields();
};

struct RollingUpdate {
  std::optional<kube::IntOrString> replicas;
  std::optional<kube::IntOrString> maxUnavailable;

  static data::FieldTable Fields();
};

struct InstanceUpdateStrategy {
  std::string type;
  std::optional<RollingUpdate> rollingUpdate;

  static data::FieldTable Fields();
};

struct ClusterComponentConfig {
  std::optional<std::string> name;
  StringMap variables;
  // A Kubernetes ConfigMapVolumeSource.
  Value configMap;
  std::optional<Action> reconfigure;
  std::optional<bool> externalManaged;

  static data::FieldTable Fields();
};

// The template of the pod "<cluster>-<component>-<template>-<ordinal>"; empty for a default instance, and
// for a name without an ordinal.
std::string GetInstanceTemplateName(std::string_view cluster, std::string_view component,
                                    std::string_view pod);

}  // namespace quarx::apps::v1
