#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lib/kube/meta.h"
#include "src/apis/apps/v1/instance.h"
#include "src/apis/apps/v1/security.h"
#include "src/apis/apps/v1/service.h"
#include "src/types/resources.h"

namespace quarx::apps::v1 {

struct Sidecar {
  std::string name;
  std::string owner;
  std::string sidecarDef;

  static data::FieldTable Fields();
};

struct ComponentSpec {
  std::string terminationPolicy;
  std::string compDef;
  std::string serviceVersion;
  std::vector<ServiceRef> serviceRefs;
  data::Nullable<StringMap> labels;
  data::Nullable<StringMap> annotations;
  std::vector<kube::EnvVar> env;
  kube::ResourceRequirements resources;
  std::vector<ClusterComponentVolumeClaimTemplate> volumeClaimTemplates;
  std::optional<PersistentVolumeClaimRetentionPolicy> persistentVolumeClaimRetentionPolicy;
  std::vector<Value> volumes;
  std::vector<ComponentService> services;
  std::vector<ComponentSystemAccount> systemAccounts;
  int32_t replicas = 0;
  std::vector<ClusterComponentConfig> configs;
  std::string serviceAccountName;
  std::optional<kube::IntOrString> parallelPodManagementConcurrency;
  std::optional<std::string> podUpdatePolicy;
  std::optional<InstanceUpdateStrategy> instanceUpdateStrategy;
  std::optional<SchedulingPolicy> schedulingPolicy;
  std::optional<TLSConfig> tlsConfig;
  std::vector<InstanceTemplate> instances;
  Strings offlineInstances;
  std::optional<std::string> runtimeClassName;
  std::optional<bool> disableExporter;
  std::optional<bool> stop;
  std::vector<Sidecar> sidecars;

  static data::FieldTable Fields();
};

struct ComponentStatus {
  int64_t observedGeneration = 0;
  std::vector<kube::Condition> conditions;
  std::string phase;
  StringMap message;

  static data::FieldTable Fields();
};

// The operator keeps one for each component of a cluster, and for each shard.
struct Component : kube::ApiObject {
  static constexpr const kube::Resource& kResource = types::kComponents;

  ComponentSpec spec;
  ComponentStatus status;

  static data::FieldTable Fields();
};

}  // namespace quarx::apps::v1
