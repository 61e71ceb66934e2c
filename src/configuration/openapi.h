// The parameters of a file as an OpenAPI schema, whose property "spec" holds them.
#pragma once

#include <string_view>

#include "lib/data/value.h"

namespace quarx::configuration {

// Exports the definition "#<type_name>" or, without a name, the text's first field. References in properties
// are replaced by what they refer to, except where a definition recurs within itself.
Value GenerateOpenAPISchema(std::string_view cue_text, std::string_view type_name);

// The schemas that are not objects, by their dotted path; "*" stands for a level of arbitrary keys. They
// point into `schema`.
Map<const Value*> FlattenSchema(const Value& schema);

// FlattenSchema of the property "spec".
Map<const Value*> FlattenParameters(const Value& schema);

}  // namespace quarx::configuration
