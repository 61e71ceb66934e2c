#include "src/apis/apps/v1beta1/file_format.h"

#include "lib/data/record_fields.h"

namespace quarx::apps::v1beta1 {

FIELDS(IniConfig, NOT_EMPTY(sectionName))

FIELDS(FileFormatConfig, WHEN_SET(iniConfig), ALWAYS(format))

FIELDS(ParametersSchema, NOT_EMPTY(topLevelKey), NOT_EMPTY(cue), NOT_EMPTY(schemaInJSON))

}  // namespace quarx::apps::v1beta1
