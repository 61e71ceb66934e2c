// What an operations request asks for.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lib/kube/container.h"
#include "lib/kube/int_or_string.h"
#include "lib/kube/service.h"
#include "src/apis/operations/v1alpha1/scaling.h"

namespace quarx::operations::v1alpha1 {

// These are the values of OpsRequestSpec::type, compared as exact text. Some differ from the
// member that holds their body: "Reconfiguring" goes with reconfigures and "RebuildInstance" with
// rebuildFrom.
inline constexpr char kOpsTypeUpgrade[] = "Upgrade";
inline constexpr char kOpsTypeVerticalScaling[] = "VerticalScaling";
inline constexpr char kOpsTypeHorizontalScaling[] = "HorizontalScaling";
inline constexpr char kOpsTypeVolumeExpansion[] = "VolumeExpansion";
inline constexpr char kOpsTypeRestart[] = "Restart";
inline constexpr char kOpsTypeStop[] = "Stop";
inline constexpr char kOpsTypeStart[] = "Start";
inline constexpr char kOpsTypeExpose[] = "Expose";
inline constexpr char kOpsTypeSwitchover[] = "Switchover";
inline constexpr char kOpsTypeRebuildInstance[] = "RebuildInstance";
inline constexpr char kOpsTypeCustom[] = "Custom";
inline constexpr char kOpsTypeReconfiguring[] = "Reconfiguring";
inline constexpr char kOpsTypeBackup[] = "Backup";
inline constexpr char kOpsTypeRestore[] = "Restore";

// The two values meant for Expose::switch_, which as a plain string would accept other text as
// well.
inline constexpr char kExposeSwitchEnable[] = "Enable";
inline constexpr char kExposeSwitchDisable[] = "Disable";

// Both members are optional, so a request can change the definition, the version or both, and one
// that is not mentioned stays distinct from one set to an empty string.
struct UpgradeComponent : ComponentOps {
  std::optional<std::string> componentDefinitionName;
  std::optional<std::string> serviceVersion;

  static data::FieldTable Fields();
};

struct Upgrade {
  std::vector<UpgradeComponent> components;

  static data::FieldTable Fields();
};

struct Switchover {
  std::string componentName;
  std::string componentObjectName;
  // Hands its role over to the candidate.
  std::string instanceName;
  std::string candidateName;

  // The object name wins whenever it is given: with componentName "db" and componentObjectName
  // "db-0a" the result is "db-0a". If both are empty, so is the result. The reference points into
  // this entry and must not outlive it.
  const std::string& GetComponentName() const {
    return componentObjectName.empty() ? componentName : componentObjectName;
  }

  static data::FieldTable Fields();
};

struct ParameterPair {
  std::string key;
  // Unset and empty text are two states, so a key can be listed without any value.
  std::optional<std::string> value;

  static data::FieldTable Fields();
};

struct Reconfigure : ComponentOps {
  std::vector<ParameterPair> parameters;

  static data::FieldTable Fields();
};

struct OpsService {
  std::string name;
  StringMap annotations;
  std::vector<kube::ServicePort> ports;
  std::string roleSelector;
  StringMap podSelector;
  std::string serviceType;
  Strings ipFamilies;
  std::optional<std::string> ipFamilyPolicy;

  static data::FieldTable Fields();
};

struct Expose {
  // Empty for the services of the cluster itself.
  std::string componentName;
  // The trailing underscore keeps the name clear of the C++ keyword.
  std::string switch_;
  data::NullableList<OpsService> services;

  static data::FieldTable Fields();
};

struct Instance {
  std::string name;
  std::string targetNodeName;

  static data::FieldTable Fields();
};

struct RebuildInstance : ComponentOps {
  data::NullableList<Instance> instances;
  // Keeps the pod's name; otherwise a new instance takes the place of the old one.
  bool inPlace = false;
  std::string backupName;
  std::string sourceBackupTargetName;
  std::vector<kube::EnvVar> restoreEnv;

  static data::FieldTable Fields();
};

// Points to a key in a ConfigMap or in a Secret, so that a sensitive value need not be written
// into the request itself.
struct ParameterSource {
  std::optional<kube::ConfigMapKeySelector> configMapKeyRef;
  std::optional<kube::SecretKeySelector> secretKeyRef;

  static data::FieldTable Fields();
};

struct Parameter {
  std::string name;
  // An empty string is also the default, so it does not tell whether a value was given; valueFrom
  // has to be looked at as well.
  std::string value;
  std::optional<ParameterSource> valueFrom;

  static data::FieldTable Fields();
};

struct CustomOpsComponent : ComponentOps {
  std::vector<Parameter> parameters;

  static data::FieldTable Fields();
};

struct CustomOps {
  std::string opsDefinitionName;
  std::optional<std::string> serviceAccountName;
  // As in Kubernetes, this holds either a number such as 2 or a text such as "50%", so the kind
  // has to be checked before it is used as a count.
  kube::IntOrString maxConcurrentComponents;
  data::NullableList<CustomOpsComponent> components;

  static data::FieldTable Fields();
};

struct Backup {
  std::string backupName;
  std::string backupPolicyName;
  std::string backupMethod;
  std::string deletionPolicy;
  std::string retentionPeriod;
  std::string parentBackupName;
  std::vector<ParameterPair> parameters;

  static data::FieldTable Fields();
};

struct Restore {
  std::string backupName;
  std::string backupNamespace;
  // Held as text, unlike the times in the status, which are kube::Timestamp; nothing in this
  // struct checks its format.
  std::string restorePointInTime;
  std::vector<kube::EnvVar> env;
  std::string volumeRestorePolicy;
  bool deferPostReadyUntilClusterRunning = false;
  std::vector<ParameterPair> parameters;

  static data::FieldTable Fields();
};

// One member for each type of operation. A request fills that of its own type.
struct SpecificOpsRequest {
  // Four of the bodies are single optional records and the others are lists. An empty list looks
  // the same as one that was not given, so a Stop request without entries shows what it is only by
  // OpsRequestSpec::type.
  std::optional<Upgrade> upgrade;
  std::vector<HorizontalScaling> horizontalScaling;
  std::vector<VolumeExpansion> volumeExpansion;
  std::vector<ComponentOps> start;
  std::vector<ComponentOps> stop;
  std::vector<ComponentOps> restart;
  std::vector<Switchover> switchover;
  std::vector<VerticalScaling> verticalScaling;
  std::vector<Reconfigure> reconfigures;
  data::NullableList<Expose> expose;
  std::optional<Backup> backup;
  std::optional<Restore> restore;
  std::vector<RebuildInstance> rebuildFrom;
  std::optional<CustomOps> custom;

  static data::FieldTable Fields();
};

// Deriving from the bodies lets them be read directly, as in spec.upgrade, and matches the flat
// layout of the field table.
struct OpsRequestSpec : SpecificOpsRequest {
  std::string clusterName;
  bool cancel = false;
  // OpsRequest::Force() is the value to act on, since it gives false for a Start request even when
  // this flag is true.
  bool force = false;
  bool enqueueOnForce = false;
  std::string type;
  // For both lifetimes 0 is the default and cannot be told from a value that was not given. The
  // two deadlines below are optional, so there an explicit 0 can be.
  int32_t ttlSecondsAfterSucceed = 0;
  int32_t ttlSecondsAfterUnsuccessfulCompletion = 0;
  std::optional<int32_t> preConditionDeadlineSeconds;
  std::optional<int32_t> timeoutSeconds;

  const std::string& GetClusterName() const { return clusterName; }
  const std::optional<Backup>& GetBackup() const { return backup; }
  const std::optional<Restore>& GetRestore() const { return restore; }

  // By component name; of two entries for one component the later counts.
  Map<Expose> ToExposeListToMap() const;

  static data::FieldTable Fields();
};

}  // namespace quarx::operations::v1alpha1
