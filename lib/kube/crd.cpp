#include "lib/kube/crd.h"

#include "lib/data/record_fields.h"

namespace quarx::kube {

FIELDS(CustomResourceNames, ALWAYS(plural), NOT_EMPTY(singular), NOT_EMPTY(shortNames), ALWAYS(kind),
       OTHER_KEYS(other_keys))

FIELDS(CustomResourceVersion, ALWAYS(name), ALWAYS(served), ALWAYS(storage), NOT_EMPTY(schema),
       OTHER_KEYS(other_keys))

FIELDS(CustomResourceDefinitionSpec, ALWAYS(group), ALWAYS(names), ALWAYS(scope), ALWAYS(versions),
       NOT_EMPTY(conversion), OTHER_KEYS(other_keys))

FIELDS(CustomResourceDefinitionStatus, NOT_EMPTY(conditions), NOT_EMPTY(storedVersions),
       OTHER_KEYS(other_keys))

FIELDS(CustomResourceDefinition, INLINE_BASE(ApiObject), ALWAYS(spec), ALWAYS(status), OTHER_KEYS(other_keys))

}  // namespace quarx::kube
