// One component of a cluster, which is also the template of a sharding.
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
#include "src/apis/apps/v1/instance.h"
#include "src/apis/apps/v1/service.h"
#include "src/apis/apps/v1alpha1/volume_claim.h"

namespace quarx::apps::v1alpha1 {

// Unchanged in the later version.
using v1::ClusterComponentService;
using v1::SchedulingPolicy;
using v1::ServiceRefCredentialSelector;
using v1::ServiceRefServiceSelector;

inline constexpr char kPodAntiAffinityPreferred[] = "Preferred";
inline constexpr char kPodAntiAffinityRequired[] = "Required";

struct ClassDefRef {
  std::string name;
  std::string class_;

  static data::FieldTable Fields();
};

struct ServiceRefClusterSelector {
  std::string cluster;
  std::optional<ServiceRefServiceSelector> service;
  std::optional<ServiceRefCredentialSelector> credential;

  static data::FieldTable Fields();
};

struct ServiceRef {
  std::string name;
  std::string namespace_;
  std::string cluster;
  std::optional<ServiceRefClusterSelector> clusterServiceSelector;
  std::string serviceDescriptor;

  static data::FieldTable Fields();
};

// The form of placement that came before the scheduling policy.
struct Affinity {
  std::string podAntiAffinity;
  Strings topologyKeys;
  // Each value lists the accepted ones, separated by commas.
  StringMap nodeLabels;
  std::string tenancy;

  static data::FieldTable Fields();
};

struct PasswordConfig {
  int32_t length = 0;
  int32_t numDigits = 0;
  int32_t numSymbols = 0;
  std::string letterCase;
  std::string seed;

  static data::FieldTable Fields();
};

struct ProvisionSecretRef {
  std::string name;
  std::string namespace_;

  static data::FieldTable Fields();
};

struct ComponentSystemAccount {
  std::string name;
  std::optional<PasswordConfig> passwordConfig;
  std::optional<ProvisionSecretRef> secretRef;

  static data::FieldTable Fields();
};

struct ClusterComponentConfigSource {
  // A Kubernetes ConfigMapVolumeSource.
  Value configMap;

  static data::FieldTable Fields();
};

struct ClusterComponentConfig : ClusterComponentConfigSource {
  std::optional<std::string> name;

  static data::FieldTable Fields();
};

struct ClusterSwitchPolicy {
  std::string type;

  static data::FieldTable Fields();
};

struct TLSSecretRef {
  std::string name;
  std::string ca;
  std::string cert;
  std::string key;

  static data::FieldTable Fields();
};

struct Issuer {
  std::string name;
  std::optional<TLSSecretRef> secretRef;

  static data::FieldTable Fields();
};

struct InstanceUpdateStrategy {
  std::optional<int32_t> partition;
  std::optional<kube::IntOrString> maxUnavailable;

  static data::FieldTable Fields();
};

struct ResourceMeta {
  std::string name;
  std::string mountPoint;
  std::string subPath;
  // The containers that mount it.
  Strings asVolumeFrom;

  static data::FieldTable Fields();
};

struct SecretRef : ResourceMeta {
  // A Kubernetes SecretVolumeSource.
  Object secret;

  static data::FieldTable Fields();
};

struct ConfigMapRef : ResourceMeta {
  // A Kubernetes ConfigMapVolumeSource.
  Object configMap;

  static data::FieldTable Fields();
};

struct UserResourceRefs {
  std::vector<SecretRef> secretRefs;
  std::vector<ConfigMapRef> configMapRefs;

  static data::FieldTable Fields();
};

// Overrides the component for a named group of its replicas.
struct InstanceTemplate {
  std::string name;
  std::optional<int32_t> replicas;
  StringMap annotations;
  StringMap labels;
  std::optional<std::string> image;
  std::optional<SchedulingPolicy> schedulingPolicy;
  std::optional<kube::ResourceRequirements> resources;
  std::vector<kube::EnvVar> env;
  // Kubernetes Volume records.
  std::vector<Value> volumes;
  std::vector<kube::VolumeMount> volumeMounts;
  std::vector<ClusterComponentVolumeClaimTemplate> volumeClaimTemplates;

  const std::string& GetName() const { return name; }
  int32_t GetReplicas() const { return replicas.value_or(1); }
  // This version has none.
  static v1::Ordinals GetOrdinals() { return {}; }

  static data::FieldTable Fields();
};

using v1::GetInstanceTemplateName;

struct ClusterComponentSpec {
  std::string name;
  // An entry of the cluster definition's componentDefs.
  std::string componentDefRef;
  // A ComponentDefinition.
  std::string componentDef;
  std::string serviceVersion;
  std::optional<ClassDefRef> classDefRef;
  std::vector<ServiceRef> serviceRefs;
  Strings enabledLogs;
  StringMap labels;
  StringMap annotations;
  std::vector<kube::EnvVar> env;
  int32_t replicas = 0;
  std::optional<Affinity> affinity;
  std::vector<kube::Toleration> tolerations;
  std::optional<SchedulingPolicy> schedulingPolicy;
  kube::ResourceRequirements resources;
  std::vector<ClusterComponentVolumeClaimTemplate> volumeClaimTemplates;
  // Kubernetes Volume records.
  std::vector<Value> volumes;
  std::vector<ClusterComponentService> services;
  std::vector<ComponentSystemAccount> systemAccounts;
  std::vector<ClusterComponentConfig> configs;
  std::optional<ClusterSwitchPolicy> switchPolicy;
  bool tls = false;
  std::optional<Issuer> issuer;
  std::string serviceAccountName;
  std::optional<std::string> updateStrategy;
  std::optional<InstanceUpdateStrategy> instanceUpdateStrategy;
  std::optional<kube::IntOrString> parallelPodManagementConcurrency;
  std::optional<std::string> podUpdatePolicy;
  std::optional<UserResourceRefs> userResourceRefs;
  std::vector<InstanceTemplate> instances;
  Strings offlineInstances;
  std::optional<bool> disableExporter;
  std::optional<bool> monitor;
  std::optional<bool> stop;

  std::vector<kube::PersistentVolumeClaimTemplate> ToVolumeClaimTemplates(
      std::string_view default_storage_class) const;

  // Falls back on the opposite of the older switch, monitor.
  std::optional<bool> GetDisableExporter() const;

  static data::FieldTable Fields();
};

}  // namespace quarx::apps::v1alpha1
