#include "src/apis/apps/v1alpha1/component_version.h"

#include "lib/data/record_fields.h"

namespace quarx::apps::v1alpha1 {

FIELDS(ComponentVersion, INLINE_BASE(kube::ApiObject), ALWAYS(spec), ALWAYS(status))

}  // namespace quarx::apps::v1alpha1
