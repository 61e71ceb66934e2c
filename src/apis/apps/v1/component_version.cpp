#include "src/apis/apps/v1/component_version.h"

#include "lib/data/record_fields.h"

namespace quarx::apps::v1 {

FIELDS(ComponentVersionCompatibilityRule, ALWAYS(compDefs), ALWAYS(releases))

FIELDS(ComponentVersionRelease, ALWAYS(name), NOT_EMPTY(changes), ALWAYS(serviceVersion), ALWAYS(images))

FIELDS(ComponentVersionSpec, ALWAYS(compatibilityRules), ALWAYS(releases))

FIELDS(ComponentVersionStatus, INLINE_BASE(DefinitionStatus), NOT_EMPTY(serviceVersions))

FIELDS(ComponentVersion, INLINE_BASE(kube::ApiObject), ALWAYS(spec), ALWAYS(status))

}  // namespace quarx::apps::v1
