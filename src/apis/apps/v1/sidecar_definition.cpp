#include "src/apis/apps/v1/sidecar_definition.h"

#include "lib/data/record_fields.h"

namespace quarx::apps::v1 {

FIELDS(SidecarDefinitionSpec, ALWAYS(name), ALWAYS(owner), ALWAYS(selectors), ALWAYS(containers),
       NOT_EMPTY(vars), NOT_EMPTY(configs), NOT_EMPTY(scripts))

FIELDS(SidecarDefinitionStatus, INLINE_BASE(DefinitionStatus), NOT_EMPTY(owners), NOT_EMPTY(selectors))

FIELDS(SidecarDefinition, INLINE_BASE(kube::ApiObject), ALWAYS(spec), ALWAYS(status))

}  // namespace quarx::apps::v1
