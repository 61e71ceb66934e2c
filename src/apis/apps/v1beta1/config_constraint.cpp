#include "src/apis/apps/v1beta1/config_constraint.h"

#include "lib/data/record_fields.h"

namespace quarx::apps::v1beta1 {

FIELDS(ConfigConstraintSpec, WHEN_SET(reloadAction), WHEN_SET(mergeReloadAndRestart),
       WHEN_SET(reloadStaticParamsBeforeRestart), NOT_EMPTY(downwardAPIChangeTriggeredActions),
       WHEN_SET(parametersSchema), NOT_EMPTY(staticParameters), NOT_EMPTY(dynamicParameters),
       NOT_EMPTY(immutableParameters), ALWAYS(fileFormatConfig))

FIELDS(ConfigConstraintStatus, NOT_EMPTY(phase), NOT_EMPTY(message), NOT_EMPTY(observedGeneration))

FIELDS(ConfigConstraint, INLINE_BASE(kube::ApiObject), ALWAYS(spec), ALWAYS(status))

bool ConfigConstraintSpec::BatchReload() const {
  const auto* trigger = ShellTrigger();
  return trigger != nullptr && trigger->batchReload.value_or(false);
}

const ShellTrigger* ConfigConstraintSpec::ShellTrigger() const {
  return reloadAction && reloadAction->shellTrigger ? &*reloadAction->shellTrigger : nullptr;
}

const ToolsSetup* ConfigConstraintSpec::GetToolsSetup() const {
  const auto* trigger = ShellTrigger();
  return trigger != nullptr && trigger->toolsSetup ? &*trigger->toolsSetup : nullptr;
}

const kube::LabelSelector* ConfigConstraintSpec::GetPodSelector() const {
  return reloadAction && reloadAction->targetPodSelector ? &*reloadAction->targetPodSelector : nullptr;
}

std::vector<ScriptConfig> ConfigConstraintSpec::GetScriptConfigs() const {
  std::vector<ScriptConfig> configs;
  const auto collect = [&](const std::optional<ScriptConfig>& config) {
    if (config && !Contains(configs, *config)) configs.push_back(*config);
  };
  for (const DownwardAPIChangeTriggeredAction& action : downwardAPIChangeTriggeredActions) {
    collect(action.scriptConfig);
  }
  if (const auto* trigger = ShellTrigger()) collect(trigger->scriptConfig);
  return configs;
}

}  // namespace quarx::apps::v1beta1
