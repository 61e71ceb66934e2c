/*
 * Reshapes a parsed document in place before the codec sees it: FitToFields renames keys to the
 * spelling of the field table, FitToType turns scalars into text where text is expected, and the
 * two call each other down the document. What they cannot fit they leave as it is.
 */
#include "lib/helm/lenient.h"

#include <algorithm>

#include "lib/base/format.h"
#include "lib/data/record_fields.h"

namespace quarx::helm {
namespace {

// Of a float Helm keeps only the digits of single precision.
std::string AsText(const Value& scalar) {
  if (!scalar.is_double()) return data::FormatValue(scalar);
  // The detour through the float's shortest digits avoids the noise of widening it: 3.14159265359
  // becomes "3.1415927", with no stray digits after it.
  const std::string digits = fmt::format("{}", static_cast<float>(scalar.get_double()));
  return FormatFloat(ParseFloat(digits).value_or(scalar.get_double()));
}

void FitToType(Value& value, const data::FieldType& type) {
  using Shape = data::FieldType::Shape;
  if (type.shape == Shape::kString && (value.is_number() || value.is_bool())) {
    value = AsText(value);
  } else if (type.shape == Shape::kRecord) {
    FitToFields(value, type.fields());
  } else if (type.shape == Shape::kOptional) {
    FitToType(value, *type.element);
  } else if (type.shape == Shape::kList && value.is_array()) {
    for (Value& item : value.get_array()) FitToType(item, *type.element);
  } else if (type.shape == Shape::kMap && value.is_object()) {
    for (auto& entry : value.get_object()) FitToType(entry.value(), *type.element);
  }
}

}  // namespace

void FitToFields(Value& value, data::FieldTable fields) {
  if (!value.is_object()) return;
  Object fitted;
  for (auto& entry : value.get_object()) {
    const auto field = std::ranges::find_if(fields, [&](const data::Field& candidate) {
      return candidate.key.size() == entry.key().size() && EqualFold(candidate.key, entry.key());
    });
    if (field != fields.end()) FitToType(entry.value(), *field->type);
    // Unknown keys keep their name; of two keys that differ only in case, the later one wins.
    fitted[field != fields.end() ? field->key : std::string_view(entry.key())] = std::move(entry.value());
  }
  value = std::move(fitted);
  for (const data::Field& field : fields) {
    // An inline record's keys lie in this same object, so it is fitted against the whole of it.
    if (field.written == data::Written::kInline) FitToType(value, *field.type);
  }
}

std::string_view JsonKind(const Value& value) {
  if (value.is_object()) return "object";
  if (value.is_array()) return "array";
  if (value.is_string()) return "string";
  return value.is_bool() ? "bool" : "number";
}

}  // namespace quarx::helm
