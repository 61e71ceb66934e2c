#pragma once

#include <string_view>
#include <vector>

#include "lib/cue/context.h"

namespace quarx::cue {

// An OpenAPI 3.0 document with a schema for each of the fields, and for each definition that they refer to.
//
// Only a value that is nothing but a definition becomes a "$ref". One that adds to a definition is written
// out in full, and not as "allOf", so that a reader of "properties" finds every field.
Value ExportOpenApi(Context& context, const std::vector<Vertex*>& fields, std::string_view title,
                    std::string_view version);

}  // namespace quarx::cue
