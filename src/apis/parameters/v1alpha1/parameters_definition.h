/*
 * Models the rules for the parameters of a configuration file: their schema, how a change is
 * reloaded, and lists that sort parameter names into static, dynamic and immutable. These records
 * only hold the data; nothing here checks that a name stands in just one of the lists.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lib/kube/meta.h"
#include "src/apis/apps/v1beta1/file_format.h"
#include "src/apis/apps/v1beta1/reload.h"
#include "src/types/resources.h"

namespace quarx::parameters::v1alpha1 {

using apps::v1beta1::DownwardAPIChangeTriggeredAction;
using apps::v1beta1::ParametersSchema;
using apps::v1beta1::ReloadAction;

struct ParameterDeletedPolicy {
  std::string deletedMethod;
  std::optional<std::string> defaultValue;

  static data::FieldTable Fields();
};

struct ParametersDefinitionSpec {
  std::string fileName;
  std::optional<ParametersSchema> parametersSchema;
  std::optional<ReloadAction> reloadAction;
  std::vector<DownwardAPIChangeTriggeredAction> downwardAPIChangeTriggeredActions;
  std::optional<ParameterDeletedPolicy> deletedPolicy;
  // Three states: true, false and not set. Reading it as a plain bool would lose the difference
  // between a chosen false and no choice; the same goes for the member below.
  std::optional<bool> mergeReloadAndRestart;
  std::optional<bool> reloadStaticParamsBeforeRestart;
  // A change to one of these needs a restart.
  Strings staticParameters;
  Strings dynamicParameters;
  Strings immutableParameters;

  static data::FieldTable Fields();
};

struct ParametersDefinitionStatus {
  int64_t observedGeneration = 0;
  std::string phase;
  std::vector<kube::Condition> conditions;

  static data::FieldTable Fields();
};

// The rules of one configuration file.
struct ParametersDefinition : kube::ApiObject {
  static constexpr const kube::Resource& kResource = types::kParametersDefinitions;

  ParametersDefinitionSpec spec;
  ParametersDefinitionStatus status;

  static data::FieldTable Fields();
};

}  // namespace quarx::parameters::v1alpha1
