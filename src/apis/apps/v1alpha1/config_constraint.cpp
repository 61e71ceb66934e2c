#include "src/apis/apps/v1alpha1/config_constraint.h"

#include "lib/data/record_fields.h"

namespace quarx::apps::v1alpha1 {

FIELDS(ReloadOptions, WHEN_SET(unixSignalTrigger), WHEN_SET(shellTrigger), ALWAYS(tplScriptTrigger),
       WHEN_SET(autoTrigger))

FIELDS(CustomParametersValidation, NOT_EMPTY(cue), NOT_EMPTY(schema))

FIELDS(ConfigConstraintSpec, WHEN_SET(reloadOptions), WHEN_SET(dynamicActionCanBeMerged),
       WHEN_SET(reloadStaticParamsBeforeRestart), WHEN_SET(toolsImageSpec), NOT_EMPTY(downwardAPIOptions),
       NOT_EMPTY(scriptConfigs), NOT_EMPTY(cfgSchemaTopLevelName), WHEN_SET(configurationSchema),
       NOT_EMPTY(staticParameters), NOT_EMPTY(dynamicParameters), NOT_EMPTY(immutableParameters),
       WHEN_SET(selector), ALWAYS(formatterConfig))

FIELDS(ConfigConstraint, INLINE_BASE(kube::ApiObject), ALWAYS(spec), ALWAYS(status))

}  // namespace quarx::apps::v1alpha1
