// Most formats keep every value as text, while a CUE schema expects numbers, booleans, sizes and durations.
#pragma once

#include "lib/cue/cue.h"

namespace quarx::configuration {

// Whether the quotes around a value are the file's syntax, which its reader has left in place.
enum class Quotes { kKeep, kTrim };

// Converts the texts among `parameters` to the types of their fields in the schema. A field is found by the
// parameter's dotted path or else by its key; the fields of a definition count without its name. An empty
// text for a plain number or boolean is removed. An integer for a field that takes only floats becomes one,
// since YAML and JSON write 2.0 as 2. Throws on a text that does not convert.
void ConvertToSchemaTypes(Value& parameters, const cue::Node& schema, Quotes quotes);

}  // namespace quarx::configuration
