/*
 * Converts typed-in texts to the types that a schema names, and checks values against a schema.
 * Conversion looks at types alone; limits and other constraints are left to the separate
 * validation call.
 */
#include "src/configuration/typed_value.h"

#include <cmath>

#include "lib/base/error.h"
#include "lib/base/format.h"
#include "lib/data/schema.h"

namespace quarx::configuration {
namespace {

Value ParseProperty(std::string_view text, const Value& property) {
  const std::string type = data::GetString(property, {"type"});
  if (type != "array") return ParseTypedValue(text, type);
  const std::string item_type = data::GetString(property, {"items", "type"});
  Array items;
  // With integer items, "1,2" becomes the list [1, 2]. One bad item fails the whole list.
  for (const std::string& item : Split(text, ",")) items.push_back(ParseTypedValue(item, item_type));
  return items;
}

}  // namespace

Value ParseTypedValue(std::string_view text, std::string_view type) {
  if (type == "integer") {
    if (const auto integer = ParseInt(text)) return *integer;
    // Databases use the largest unsigned number for "no limit".
    if (const auto integer = ParseUint(text)) return *integer;
  } else if (type == "number") {
    // Infinity and NaN are refused, as JSON has no way to write them.
    if (const auto number = ParseFloat(text); number && std::isfinite(*number)) return *number;
  } else if (type == "boolean") {
    if (const auto truth = ParseBool(text)) return *truth;
  } else {
    // A property without a type ends up here too, since its type reads as an empty string.
    return Value(text);
  }
  throw Error("parsing {}: not a valid {}", Quote(text), type);
}

Object ConvertStringToInterfaceBySchemaType(const Value& schema, const StringMap& texts) {
  Object converted;
  for (const auto& [name, text] : texts) {
    const Value* property = data::Find(schema, {"properties", name});
    if (property == nullptr) continue;
    try {
      converted.emplace(name, ParseProperty(text, *property));
    } catch (const Error& error) {
      throw error.Wrap("covert \"{}\" failed", name);
    }
  }
  return converted;
}

void ValidateDataWithSchema(const Value& schema, const Value& value) {
  if (schema.is_null()) throw Error("openAPIV3Schema can not be empty");
  const auto violations = data::Schema(schema, data::Dialect::kOpenApi).Validate(value);
  // Reports the first violation alone, so a caller with several mistakes learns of them one at a
  // time.
  if (!violations.empty()) throw Error(violations.front().message);
}

}  // namespace quarx::configuration
