#include "src/apis/apps/v1/definition_status.h"

#include "lib/data/record_fields.h"

namespace quarx::apps::v1 {

FIELDS(DefinitionStatus, NOT_EMPTY(observedGeneration), NOT_EMPTY(phase), NOT_EMPTY(message))

}  // namespace quarx::apps::v1
