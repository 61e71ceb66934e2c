/*
 * Defines the field tables of the component parameter records, from the parameters of one file up
 * to the whole API object, with a marker on each member for when it is written.
 */
#include "src/apis/parameters/v1alpha1/component_parameter.h"

#include "lib/data/record_fields.h"

namespace quarx::parameters::v1alpha1 {

// The content is optional but marked ALWAYS, unlike the other optional members here, which are
// WHEN_SET. A member added to a struct stays out of its table until it is listed here.
FIELDS(ParametersInFile, ALWAYS(content), NOT_EMPTY(parameters))

FIELDS(ConfigTemplateExtension, ALWAYS(templateRef), NOT_EMPTY(namespace_), NOT_EMPTY(policy))

FIELDS(ConfigTemplateItemDetail, ALWAYS(name), NOT_EMPTY(payload), WHEN_SET(configSpec),
       WHEN_SET(userConfigTemplates), NOT_EMPTY(configFileParams))

FIELDS(ReconcileDetail, ALWAYS(policy), ALWAYS(execResult), NOT_EMPTY(currentRevision),
       NOT_EMPTY(succeedCount), NOT_EMPTY(expectedCount), NOT_EMPTY(errMessage))

FIELDS(ConfigTemplateItemDetailStatus, ALWAYS(name), NOT_EMPTY(phase), NOT_EMPTY(lastDoneRevision),
       NOT_EMPTY(updateRevision), WHEN_SET(message), WHEN_SET(reconcileDetail))

FIELDS(ComponentParameterSpec, NOT_EMPTY(clusterName), ALWAYS(componentName), NOT_EMPTY(configItemDetails))

FIELDS(ComponentParameterStatus, NOT_EMPTY(message), NOT_EMPTY(phase), NOT_EMPTY(observedGeneration),
       NOT_EMPTY(conditions), ALWAYS(configurationStatus))

FIELDS(ComponentParameter, INLINE_BASE(kube::ApiObject), ALWAYS(spec), ALWAYS(status))

}  // namespace quarx::parameters::v1alpha1
