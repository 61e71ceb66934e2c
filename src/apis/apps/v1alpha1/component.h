// The legacy form of a cluster's component as an object of its own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lib/kube/container.h"
#include "lib/kube/int_or_string.h"
#include "lib/kube/meta.h"
#include "lib/kube/scheduling.h"
#include "src/apis/apps/v1/component.h"
#include "src/apis/apps/v1alpha1/cluster_component.h"
#include "src/apis/apps/v1alpha1/component_definition.h"
#include "src/apis/apps/v1alpha1/volume_claim.h"
#include "src/types/resources.h"

namespace quarx::apps::v1alpha1 {

// Unchanged in the later version.
using v1::ComponentStatus;

struct TLSConfig {
  bool enable = false;
  std::optional<Issuer> issuer;

  static data::FieldTable Fields();
};

struct ComponentSpec {
  std::string compDef;
  std::string serviceVersion;
  std::vector<ServiceRef> serviceRefs;
  StringMap labels;
  StringMap annotations;
  std::vector<kube::EnvVar> env;
  kube::ResourceRequirements resources;
  std::vector<ClusterComponentVolumeClaimTemplate> volumeClaimTemplates;
  // Kubernetes Volume records.
  std::vector<Value> volumes;
  std::vector<ComponentService> services;
  std::vector<ComponentSystemAccount> systemAccounts;
  int32_t replicas = 0;
  std::vector<ClusterComponentConfig> configs;
  Strings enabledLogs;
  std::string serviceAccountName;
  std::optional<InstanceUpdateStrategy> instanceUpdateStrategy;
  std::optional<kube::IntOrString> parallelPodManagementConcurrency;
  std::optional<std::string> podUpdatePolicy;
  std::optional<Affinity> affinity;
  std::vector<kube::Toleration> tolerations;
  std::optional<SchedulingPolicy> schedulingPolicy;
  std::optional<TLSConfig> tlsConfig;
  std::vector<InstanceTemplate> instances;
  Strings offlineInstances;
  std::optional<std::string> runtimeClassName;
  std::optional<bool> disableExporter;
  std::optional<bool> stop;

  static data::FieldTable Fields();
};

struct Component : kube::ApiObject {
  static constexpr const kube::Resource& kResource = types::kLegacyComponents;

  ComponentSpec spec;
  ComponentStatus status;

  static data::FieldTable Fields();
};

}  // namespace quarx::apps::v1alpha1
