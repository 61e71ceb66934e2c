// Texts that a user typed, turned into the types that an OpenAPI schema asks for and checked against it.
#pragma once

#include <string_view>

#include "lib/data/value.h"

namespace quarx::configuration {

// Reads an "integer", a "number" or a "boolean", and throws when the text is none. For any other type the
// text stays as it is.
Value ParseTypedValue(std::string_view text, std::string_view type);

// Converts each text by the type of the schema's property of that name; an "array" is split at its commas,
// into items of their own type. Names that the schema lacks are dropped.
Object ConvertStringToInterfaceBySchemaType(const Value& schema, const StringMap& texts);

// Throws the first violation, and when the schema is null.
void ValidateDataWithSchema(const Value& schema, const Value& value);

}  // namespace quarx::configuration
