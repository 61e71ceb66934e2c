// The definition of a custom operation, which a request of the type "Custom" runs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lib/kube/container.h"
#include "lib/kube/meta.h"
#include "lib/kube/pod.h"
#include "src/types/resources.h"

namespace quarx::operations::v1alpha1 {

struct Rule {
  std::string expression;
  // Given when the expression does not hold.
  std::string message;

  static data::FieldTable Fields();
};

struct PreCondition {
  // An unset rule is distinct from one with an empty expression, so the optional has to be tested
  // before the rule is read.
  std::optional<Rule> rule;

  static data::FieldTable Fields();
};

struct EnvVarRef {
  std::string targetContainerName;
  std::string envName;

  static data::FieldTable Fields();
};

// Takes the value from an environment variable of a container or from a field of the pod. The
// struct itself allows both or neither to be set.
struct OpsVarSource {
  std::optional<EnvVarRef> envRef;
  std::optional<kube::ObjectFieldSelector> fieldPath;

  static data::FieldTable Fields();
};

struct OpsEnvVar {
  std::string name;
  std::optional<OpsVarSource> valueFrom;
  // Has three states, as unset is not the same as an explicit false.
  std::optional<bool> optional;

  static data::FieldTable Fields();
};

struct PodSelector {
  std::string role;
  std::string multiPodSelectionPolicy;

  static data::FieldTable Fields();
};

// Picks a pod and takes environment values and volumes from it for the actions.
struct PodInfoExtractor {
  // OpsWorkloadAction and OpsExecAction refer to an extractor by this name in their
  // podInfoExtractorName, so a change of one needs a change of the other.
  std::string name;
  std::vector<OpsEnvVar> env;
  PodSelector podSelector;
  std::vector<kube::VolumeMount> volumeMounts;

  static data::FieldTable Fields();
};

struct ImageMappings {
  // Lists that the field tables mark ALWAYS are NullableList in this header, while those marked
  // NOT_EMPTY are vectors or Strings.
  data::NullableList<std::string> serviceVersions;
  data::Nullable<StringMap> images;

  static data::FieldTable Fields();
};

struct ComponentInfo {
  // A name, a prefix or a regular expression.
  std::string componentDefinitionName;
  std::string accountName;
  std::string serviceName;
  std::vector<ImageMappings> imageMappings;

  static data::FieldTable Fields();
};

struct ParametersSchema {
  Value openAPIV3Schema;

  static data::FieldTable Fields();
};

struct OpsWorkloadAction {
  std::string type;
  std::string podInfoExtractorName;
  // An explicit 0 cannot be told from a limit that was not given, since both leave the default in
  // place.
  int32_t backoffLimit = 0;
  kube::PodSpec podSpec;

  static data::FieldTable Fields();
};

struct OpsExecAction {
  std::string podInfoExtractorName;
  int32_t backoffLimit = 0;
  data::NullableList<std::string> command;
  std::string containerName;

  static data::FieldTable Fields();
};

struct TypedObjectRef {
  // Optional because kinds of the Kubernetes core group, such as Pod, have no group name.
  std::optional<std::string> apiGroup;
  std::string kind;
  std::string name;

  static data::FieldTable Fields();
};

struct JSONPatchOperation {
  std::string op;
  std::string path;
  // JSON Patch allows any JSON value here, but this member holds text, so a number such as 3 is
  // kept as "3".
  std::string value;

  static data::FieldTable Fields();
};

// Only success is marked ALWAYS; an empty failure is left out, so a probe can do without one.
struct MatchExpressions {
  std::string failure;
  std::string success;

  static data::FieldTable Fields();
};

struct CompletionProbe {
  int32_t initialDelaySeconds = 0;
  int32_t timeoutSeconds = 0;
  int32_t periodSeconds = 0;
  MatchExpressions matchExpressions;

  static data::FieldTable Fields();
};

struct OpsResourceModifierAction {
  TypedObjectRef resource;
  data::NullableList<JSONPatchOperation> jsonPatches;
  CompletionProbe completionProbe;

  static data::FieldTable Fields();
};

// One step; which of workload, exec and resourceModifier is set tells its kind.
struct OpsAction {
  std::string name;
  std::string failurePolicy;
  Strings parameters;
  // The struct does not stop none or several of the three from being set, so the order in which a
  // reader tests them matters.
  std::optional<OpsWorkloadAction> workload;
  std::optional<OpsExecAction> exec;
  std::optional<OpsResourceModifierAction> resourceModifier;

  static data::FieldTable Fields();
};

struct OpsDefinitionSpec {
  std::vector<PreCondition> preConditions;
  std::vector<PodInfoExtractor> podInfoExtractors;
  // Empty when any component will do.
  std::vector<ComponentInfo> componentInfos;
  std::optional<ParametersSchema> parametersSchema;
  data::NullableList<OpsAction> actions;

  static data::FieldTable Fields();
};

struct OpsDefinitionStatus {
  // By Kubernetes convention this is the object generation that the status was worked out from;
  // when it is lower than the object's own generation, the status is out of date.
  int64_t observedGeneration = 0;
  std::string phase;
  std::string message;

  static data::FieldTable Fields();
};

struct OpsDefinition : kube::ApiObject {
  // Being a reference, this names the one shared description of the resource and makes no copy of
  // it.
  static constexpr const kube::Resource& kResource = types::kOpsDefinitions;

  OpsDefinitionSpec spec;
  OpsDefinitionStatus status;

  static data::FieldTable Fields();
};

}  // namespace quarx::operations::v1alpha1
