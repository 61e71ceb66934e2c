/*
 * Defines the field tables of the parameters definition, its deletion policy and its status.
 */
#include "src/apis/parameters/v1alpha1/parameters_definition.h"

#include "lib/data/record_fields.h"

namespace quarx::parameters::v1alpha1 {

// The default value is WHEN_SET, so a policy without one stays distinct from a policy whose
// default is an empty text.
FIELDS(ParameterDeletedPolicy, ALWAYS(deletedMethod), WHEN_SET(defaultValue))

FIELDS(ParametersDefinitionSpec, NOT_EMPTY(fileName), WHEN_SET(parametersSchema), WHEN_SET(reloadAction),
       NOT_EMPTY(downwardAPIChangeTriggeredActions), WHEN_SET(deletedPolicy), WHEN_SET(mergeReloadAndRestart),
       WHEN_SET(reloadStaticParamsBeforeRestart), NOT_EMPTY(staticParameters), NOT_EMPTY(dynamicParameters),
       NOT_EMPTY(immutableParameters))

FIELDS(ParametersDefinitionStatus, NOT_EMPTY(observedGeneration), NOT_EMPTY(phase), NOT_EMPTY(conditions))

FIELDS(ParametersDefinition, INLINE_BASE(kube::ApiObject), ALWAYS(spec), ALWAYS(status))

}  // namespace quarx::parameters::v1alpha1
