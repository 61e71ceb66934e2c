#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lib/kube/meta.h"
#include "lib/kube/pod.h"
#include "src/apis/apps/v1/action.h"
#include "src/apis/apps/v1/definition_status.h"
#include "src/apis/apps/v1/security.h"
#include "src/apis/apps/v1/service.h"
#include "src/apis/apps/v1/vars.h"
#include "src/types/resources.h"

namespace quarx::apps::v1 {

struct ComponentVolume {
  std::string name;
  bool needSnapshot = false;
  int64_t highWatermark = 0;

  static data::FieldTable Fields();
};

struct HostNetworkContainerPort {
  std::string container;
  data::NullableList<std::string> ports;

  static data::FieldTable Fields();
};

struct HostNetwork {
  std::vector<HostNetworkContainerPort> containerPorts;

  static data::FieldTable Fields();
};

struct ComponentFileTemplate {
  std::string name;
  // The name of the config map that holds the template.
  std::string template_;
  std::string namespace_;
  std::string volumeName;
  std::optional<int32_t> defaultMode;
  std::optional<bool> externalManaged;
  std::optional<bool> restartOnFileChange;

  static data::FieldTable Fields();
};

struct LogConfig {
  std::string name;
  std::string filePathPattern;

  static data::FieldTable Fields();
};

struct ReplicasLimit {
  int32_t minReplicas = 0;
  int32_t maxReplicas = 0;

  static data::FieldTable Fields();
};

struct ReplicaRole {
  std::string name;
  // The highest marks the role that a promotion aims at.
  int64_t updatePriority = 0;
  bool participatesInQuorum = false;

  static data::FieldTable Fields();
};

struct Exporter {
  std::string containerName;
  std::string scrapePath;
  std::string scrapePort;
  std::string scrapeScheme;

  static data::FieldTable Fields();
};

struct ComponentDefinitionSpec {
  std::string provider;
  std::string description;
  std::string serviceKind;
  std::string serviceVersion;
  StringMap labels;
  StringMap annotations;
  kube::PodSpec runtime;
  std::vector<EnvVar> vars;
  data::NullableList<ComponentVolume> volumes;
  std::optional<HostNetwork> hostNetwork;
  std::vector<ComponentService> services;
  std::vector<ComponentFileTemplate> configs;
  std::vector<ComponentFileTemplate> scripts;
  std::vector<LogConfig> logConfigs;
  std::vector<SystemAccount> systemAccounts;
  std::optional<TLS> tls;
  std::optional<ReplicasLimit> replicasLimit;
  std::optional<ComponentAvailable> available;
  std::vector<ReplicaRole> roles;
  int32_t minReadySeconds = 0;
  std::optional<std::string> updateStrategy;
  std::optional<std::string> podManagementPolicy;
  std::vector<Value> policyRules;
  std::optional<ComponentLifecycleActions> lifecycleActions;
  std::vector<ServiceRefDeclaration> serviceRefDeclarations;
  std::optional<Exporter> exporter;

  static data::FieldTable Fields();
};

struct ComponentDefinition : kube::ApiObject {
  static constexpr const kube::Resource& kResource = types::kComponentDefinitions;

  ComponentDefinitionSpec spec;
  DefinitionStatus status;

  static data::FieldTable Fields();
};

}  // namespace quarx::apps::v1
