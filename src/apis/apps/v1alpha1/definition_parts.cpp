#include "src/apis/apps/v1alpha1/definition_parts.h"

#include "lib/data/record_fields.h"

namespace quarx::apps::v1alpha1 {

FIELDS(ComponentTemplateSpec, ALWAYS(name), ALWAYS(templateRef), NOT_EMPTY(namespace_), ALWAYS(volumeName),
       WHEN_SET(defaultMode))

FIELDS(LegacyRenderedTemplateSpec, INLINE_BASE(ConfigTemplateExtension))

FIELDS(ComponentConfigSpec, INLINE_BASE(ComponentTemplateSpec), NOT_EMPTY(keys),
       WHEN_SET(legacyRenderedConfigSpec), NOT_EMPTY(constraintRef), NOT_EMPTY(asEnvFrom),
       NOT_EMPTY(injectEnvTo), NOT_EMPTY(reRenderResourceTypes), WHEN_SET(asSecret))

FIELDS(ScriptSpecSelector, ALWAYS(name))

FIELDS(ExporterConfig, ALWAYS(scrapePort), NOT_EMPTY(scrapePath))

FIELDS(MonitorConfig, NOT_EMPTY(builtIn), WHEN_SET(exporterConfig))

}  // namespace quarx::apps::v1alpha1
