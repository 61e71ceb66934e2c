// The rules of a configuration: its format, its schema, and how a change takes effect.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "lib/kube/meta.h"
#include "src/apis/apps/v1beta1/config_constraint.h"
#include "src/apis/apps/v1beta1/file_format.h"
#include "src/apis/apps/v1beta1/reload.h"
#include "src/types/resources.h"

namespace quarx::apps::v1alpha1 {

// Unchanged in the later version.
using v1beta1::ConfigConstraintStatus;

struct ReloadOptions {
  std::optional<v1beta1::UnixSignalTrigger> unixSignalTrigger;
  std::optional<v1beta1::ShellTrigger> shellTrigger;
  std::optional<v1beta1::TPLScriptTrigger> tplScriptTrigger;
  std::optional<v1beta1::AutoTrigger> autoTrigger;

  static data::FieldTable Fields();
};

struct CustomParametersValidation {
  std::string cue;
  Value schema;

  static data::FieldTable Fields();
};

struct ConfigConstraintSpec {
  std::optional<ReloadOptions> reloadOptions;
  std::optional<bool> dynamicActionCanBeMerged;
  std::optional<bool> reloadStaticParamsBeforeRestart;
  std::optional<v1beta1::ToolsSetup> toolsImageSpec;
  std::vector<v1beta1::DownwardAPIChangeTriggeredAction> downwardAPIOptions;
  std::vector<v1beta1::ScriptConfig> scriptConfigs;
  std::string cfgSchemaTopLevelName;
  std::optional<CustomParametersValidation> configurationSchema;
  Strings staticParameters;
  Strings dynamicParameters;
  Strings immutableParameters;
  std::optional<kube::LabelSelector> selector;
  std::optional<v1beta1::FileFormatConfig> formatterConfig;

  static data::FieldTable Fields();
};

struct ConfigConstraint : kube::ApiObject {
  static constexpr const kube::Resource& kResource = types::kLegacyConfigConstraints;

  ConfigConstraintSpec spec;
  ConfigConstraintStatus status;

  static data::FieldTable Fields();
};

}  // namespace quarx::apps::v1alpha1
