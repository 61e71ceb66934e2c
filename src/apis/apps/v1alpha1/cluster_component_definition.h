// One kind of component inside a cluster definition.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lib/kube/container.h"
#include "lib/kube/int_or_string.h"
#include "lib/kube/pod.h"
#include "src/apis/apps/v1alpha1/cluster_component.h"
#include "src/apis/apps/v1alpha1/definition_parts.h"
#include "src/apis/apps/v1alpha1/workload_spec.h"

namespace quarx::apps::v1alpha1 {

struct ClusterDefinitionProbeCMDs {
  Strings writes;
  Strings queries;

  static data::FieldTable Fields();
};

struct ClusterDefinitionProbe {
  int32_t periodSeconds = 0;
  int32_t timeoutSeconds = 0;
  int32_t failureThreshold = 0;
  std::optional<ClusterDefinitionProbeCMDs> commands;

  static data::FieldTable Fields();
};

struct ClusterDefinitionProbes {
  std::optional<ClusterDefinitionProbe> runningProbe;
  std::optional<ClusterDefinitionProbe> statusProbe;
  std::optional<ClusterDefinitionProbe> roleProbe;
  int32_t roleProbeTimeoutAfterPodsReady = 0;

  static data::FieldTable Fields();
};

struct ServicePort {
  std::string name;
  std::string protocol;
  std::optional<std::string> appProtocol;
  int32_t port = 0;
  kube::IntOrString targetPort;

  static data::FieldTable Fields();
};

struct ServiceSpec {
  std::vector<ServicePort> ports;

  static data::FieldTable Fields();
};

// How data is cloned for new replicas.
struct HorizontalScalePolicy {
  std::string type;
  std::string backupPolicyTemplateName;
  std::string volumeMountsName;

  static data::FieldTable Fields();
};

struct CommandExecutorEnvItem {
  std::string image;
  std::vector<kube::EnvVar> env;

  static data::FieldTable Fields();
};

struct CommandExecutorItem {
  data::NullableList<std::string> command;
  Strings args;

  static data::FieldTable Fields();
};

struct CmdExecutorConfig : CommandExecutorEnvItem, CommandExecutorItem {
  static data::FieldTable Fields();
};

struct ProvisionStatements {
  std::string creation;
  std::string update;
  std::string deletion;

  static data::FieldTable Fields();
};

struct ProvisionPolicy {
  std::string type;
  std::string scope;
  std::optional<ProvisionStatements> statements;
  std::optional<ProvisionSecretRef> secretRef;

  static data::FieldTable Fields();
};

struct SystemAccountConfig {
  std::string name;
  ProvisionPolicy provisionPolicy;

  static data::FieldTable Fields();
};

struct SystemAccountSpec {
  std::optional<CmdExecutorConfig> cmdExecutorConfig;
  PasswordConfig passwordConfig;
  data::NullableList<SystemAccountConfig> accounts;

  static data::FieldTable Fields();
};

struct VolumeTypeSpec {
  std::string name;
  std::string type;

  static data::FieldTable Fields();
};

struct GVKResource {
  std::string gvk;
  StringMap selector;

  static data::FieldTable Fields();
};

struct CustomLabelSpec {
  std::string key;
  std::string value;
  std::vector<GVKResource> resources;

  static data::FieldTable Fields();
};

struct SwitchoverAction {
  std::optional<CmdExecutorConfig> cmdExecutorConfig;
  std::vector<ScriptSpecSelector> scriptSpecSelectors;

  static data::FieldTable Fields();
};

struct SwitchoverSpec {
  std::optional<SwitchoverAction> withCandidate;
  std::optional<SwitchoverAction> withoutCandidate;

  static data::FieldTable Fields();
};

struct PostStartAction {
  CmdExecutorConfig cmdExecutorConfig;
  std::vector<ScriptSpecSelector> scriptSpecSelectors;

  static data::FieldTable Fields();
};

struct ProtectedVolume {
  std::string name;
  std::optional<int64_t> highWatermark;

  static data::FieldTable Fields();
};

struct VolumeProtectionSpec {
  int64_t highWatermark = 0;
  std::vector<ProtectedVolume> volumes;

  static data::FieldTable Fields();
};

struct ComponentValueFrom {
  std::string type;
  std::string fieldPath;
  std::string format;
  std::string joinWith;

  static data::FieldTable Fields();
};

struct ComponentRefEnv {
  std::string name;
  std::string value;
  std::optional<ComponentValueFrom> valueFrom;

  static data::FieldTable Fields();
};

struct ComponentDefRef {
  std::string componentDefName;
  std::string failurePolicy;
  data::NullableList<ComponentRefEnv> componentRefEnv;

  static data::FieldTable Fields();
};

struct ClusterComponentDefinition {
  std::string name;
  std::string description;
  std::string workloadType;
  std::string characterType;
  std::vector<ComponentConfigSpec> configSpecs;
  std::vector<ComponentTemplateSpec> scriptSpecs;
  std::optional<ClusterDefinitionProbes> probes;
  std::vector<LogConfig> logConfigs;
  std::optional<kube::PodSpec> podSpec;
  std::optional<ServiceSpec> service;
  std::optional<StatelessSetSpec> statelessSpec;
  std::optional<StatefulSetSpec> statefulSpec;
  std::optional<ConsensusSetSpec> consensusSpec;
  std::optional<ReplicationSetSpec> replicationSpec;
  std::optional<RSMSpec> rsmSpec;
  std::optional<HorizontalScalePolicy> horizontalScalePolicy;
  std::optional<SystemAccountSpec> systemAccounts;
  std::vector<VolumeTypeSpec> volumeTypes;
  std::vector<CustomLabelSpec> customLabelSpecs;
  std::optional<SwitchoverSpec> switchoverSpec;
  std::optional<PostStartAction> postStartSpec;
  std::optional<VolumeProtectionSpec> volumeProtectionSpec;
  std::vector<ComponentDefRef> componentDefRef;
  std::vector<ServiceRefDeclaration> serviceRefDeclarations;
  std::optional<Exporter> exporter;
  std::optional<MonitorConfig> monitor;

  static data::FieldTable Fields();
};

}  // namespace quarx::apps::v1alpha1
