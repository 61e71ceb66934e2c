#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lib/kube/meta.h"
#include "src/apis/apps/v1beta1/file_format.h"
#include "src/apis/apps/v1beta1/reload.h"
#include "src/types/resources.h"

namespace quarx::apps::v1beta1 {

inline constexpr char kConfigConstraintPhaseAvailable[] = "Available";

struct ConfigConstraintSpec {
  std::optional<ReloadAction> reloadAction;
  std::optional<bool> mergeReloadAndRestart;
  std::optional<bool> reloadStaticParamsBeforeRestart;
  std::vector<DownwardAPIChangeTriggeredAction> downwardAPIChangeTriggeredActions;
  std::optional<ParametersSchema> parametersSchema;
  Strings staticParameters;
  Strings dynamicParameters;
  Strings immutableParameters;
  std::optional<FileFormatConfig> fileFormatConfig;

  bool NeedDynamicReloadAction() const { return !mergeReloadAndRestart.value_or(true); }
  bool ReloadStaticParameters() const { return reloadStaticParamsBeforeRestart.value_or(false); }
  bool BatchReload() const;

  // These are null when a step on the way is absent.
  const v1beta1::ShellTrigger* ShellTrigger() const;
  const ToolsSetup* GetToolsSetup() const;
  const kube::LabelSelector* GetPodSelector() const;

  // Those of the downward-API actions, then that of the shell trigger, without repetitions.
  std::vector<ScriptConfig> GetScriptConfigs() const;

  static data::FieldTable Fields();
};

struct ConfigConstraintStatus {
  std::string phase;
  std::string message;
  int64_t observedGeneration = 0;

  bool ConfigConstraintTerminalPhases() const { return phase == kConfigConstraintPhaseAvailable; }

  static data::FieldTable Fields();
};

// The rules of one configuration file.
struct ConfigConstraint : kube::ApiObject {
  static constexpr const kube::Resource& kResource = types::kConfigConstraints;

  ConfigConstraintSpec spec;
  ConfigConstraintStatus status;

  static data::FieldTable Fields();
};

}  // namespace quarx::apps::v1beta1
