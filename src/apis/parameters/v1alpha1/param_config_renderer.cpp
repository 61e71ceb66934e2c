/*
 * Defines the field tables that describe the members of the renderer's records.
 */
#include "src/apis/parameters/v1alpha1/param_config_renderer.h"

#include "lib/data/record_fields.h"

namespace quarx::parameters::v1alpha1 {

// Names are marked ALWAYS, while the optional file format is WHEN_SET, so its absence is not
// turned into an empty format.
FIELDS(ComponentConfigDescription, ALWAYS(name), ALWAYS(templateName), WHEN_SET(fileFormatConfig),
       NOT_EMPTY(reRenderResourceTypes))

FIELDS(ParamConfigRendererSpec, ALWAYS(componentDef), NOT_EMPTY(serviceVersion), NOT_EMPTY(parametersDefs),
       NOT_EMPTY(configs))

FIELDS(ParamConfigRendererStatus, NOT_EMPTY(observedGeneration), NOT_EMPTY(message), NOT_EMPTY(phase))

FIELDS(ParamConfigRenderer, INLINE_BASE(kube::ApiObject), ALWAYS(spec), ALWAYS(status))

}  // namespace quarx::parameters::v1alpha1
