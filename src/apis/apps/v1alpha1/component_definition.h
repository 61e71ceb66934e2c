// The legacy form of a component definition.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lib/kube/meta.h"
#include "lib/kube/pod.h"
#include "src/apis/apps/v1/component_definition.h"
#include "src/apis/apps/v1/definition_status.h"
#include "src/apis/apps/v1/service.h"
#include "src/apis/apps/v1alpha1/cluster_component.h"
#include "src/apis/apps/v1alpha1/definition_parts.h"
#include "src/apis/apps/v1alpha1/lifecycle.h"
#include "src/apis/apps/v1alpha1/vars.h"
#include "src/types/resources.h"

namespace quarx::apps::v1alpha1 {

// Unchanged in the later version.
using v1::ComponentService;
using v1::ComponentVolume;
using v1::HostNetwork;
using v1::HostNetworkContainerPort;
using v1::ReplicasLimit;
using ComponentDefinitionStatus = v1::DefinitionStatus;

struct SystemAccount {
  std::string name;
  bool initAccount = false;
  std::string statement;
  PasswordConfig passwordGenerationPolicy;
  std::optional<ProvisionSecretRef> secretRef;

  static data::FieldTable Fields();
};

struct ReplicaRole {
  std::string name;
  bool serviceable = false;
  bool writable = false;
  bool votable = false;

  static data::FieldTable Fields();
};

struct ComponentDefinitionSpec {
  std::string provider;
  std::string description;
  std::string serviceKind;
  std::string serviceVersion;
  kube::PodSpec runtime;
  std::optional<MonitorConfig> monitor;
  std::optional<Exporter> exporter;
  std::vector<EnvVar> vars;
  data::NullableList<ComponentVolume> volumes;
  std::optional<HostNetwork> hostNetwork;
  std::vector<ComponentService> services;
  std::vector<ComponentConfigSpec> configs;
  std::vector<LogConfig> logConfigs;
  std::vector<ComponentTemplateSpec> scripts;
  // Kubernetes PolicyRule records.
  std::vector<Value> policyRules;
  StringMap labels;
  StringMap annotations;
  std::optional<ReplicasLimit> replicasLimit;
  std::vector<SystemAccount> systemAccounts;
  std::optional<std::string> updateStrategy;
  std::optional<std::string> podManagementPolicy;
  std::vector<ReplicaRole> roles;
  std::optional<std::string> roleArbitrator;
  std::optional<ComponentLifecycleActions> lifecycleActions;
  std::vector<ServiceRefDeclaration> serviceRefDeclarations;
  int32_t minReadySeconds = 0;

  static data::FieldTable Fields();
};

struct ComponentDefinition : kube::ApiObject {
  static constexpr const kube::Resource& kResource = types::kLegacyComponentDefinitions;

  ComponentDefinitionSpec spec;
  ComponentDefinitionStatus status;

  static data::FieldTable Fields();
};

}  // namespace quarx::apps::v1alpha1
