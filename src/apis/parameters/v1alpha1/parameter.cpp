/*
 * Defines the field tables of the parameter change request and of its status records.
 */
#include "src/apis/parameters/v1alpha1/parameter.h"

#include "lib/data/record_fields.h"

namespace quarx::parameters::v1alpha1 {

// Here userConfigTemplates is a map and marked NOT_EMPTY; in ReconfiguringStatus the same name is
// a single optional and marked WHEN_SET.
FIELDS(ComponentParametersSpec, ALWAYS(componentName), NOT_EMPTY(parameters), NOT_EMPTY(userConfigTemplates))

FIELDS(ParameterSpec, NOT_EMPTY(clusterName), ALWAYS(componentParameters))

FIELDS(ReconfiguringStatus, INLINE_BASE(ConfigTemplateItemDetailStatus), NOT_EMPTY(updatedParameters),
       WHEN_SET(userConfigTemplates))

FIELDS(ComponentReconfiguringStatus, ALWAYS(componentName), NOT_EMPTY(phase), NOT_EMPTY(parameterStatus))

FIELDS(ParameterStatus, NOT_EMPTY(message), NOT_EMPTY(phase), NOT_EMPTY(observedGeneration),
       ALWAYS(componentReconfiguringStatus))

FIELDS(Parameter, INLINE_BASE(kube::ApiObject), ALWAYS(spec), ALWAYS(status))

}  // namespace quarx::parameters::v1alpha1
