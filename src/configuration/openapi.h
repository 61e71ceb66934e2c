// The parameters of a file as an OpenAPI schema, whose property "spec" holds them.
#pragma once

#include <string_view>

#include "lib/data/value.h"
#include "src/configuration/descriptions.h"

namespace quarx::configuration {

// Exports the definition "#<type_name>" or, without a name, the text's first field. References in properties
// are replaced by what they refer to, except where a definition recurs within itself.
Value GenerateOpenAPISchema(std::string_view cue_text, std::string_view type_name);

// The definition's JSON schema or, failing that, the export of its CUE. Null when it has neither.
Value OpenApiSchemaOf(const ParametersDefinition& definition);

// The schemas that are not objects, by their dotted path; "*" stands for a level of arbitrary keys. They
// point into `schema`.
Map<const Value*> FlattenSchema(const Value& schema);

// FlattenSchema of the property "spec".
Map<const Value*> FlattenParameters(const Value& schema);

}  // namespace quarx::configuration
