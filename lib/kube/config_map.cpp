#include "lib/kube/config_map.h"

#include "lib/data/record_fields.h"

namespace quarx::kube {

FIELDS(ConfigMap, INLINE_BASE(ApiObject), NOT_EMPTY(data), NOT_EMPTY(binaryData), OTHER_KEYS(other_keys))

}  // namespace quarx::kube
