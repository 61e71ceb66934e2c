/*
 * Rebuilds a schema by walking fixed tables of keywords instead of the input's own keys, so the
 * order of a table is the order of the output and a key that no table lists is dropped. InOrder
 * handles one object or a list of them, asks IsLeftOut whether a field stays, and has
 * ContentInOrder convert its value, which leads back to InOrder for nested schemas and rules. The
 * input is left unchanged.
 */
#include "lib/kube/schema_props.h"

#include <span>

namespace quarx::kube {
namespace {

enum class Content {
  // Left out when it is false, "" or [].
  kPlain,
  // Kept whatever it is.
  kLiteral,
  // A schema or a list of them; or else, where that is allowed, a boolean or a list of names.
  kSchemas,
  // An object whose keys are free names, such as those of properties. No table can list them, so
  // all are kept, sorted by name.
  kSchemasByName,
  kRules,
};

struct Keyword {
  std::string_view name;
  Content content = Content::kPlain;
};

using enum Content;

constexpr Keyword kSchemaKeywords[] = {
    {"id"},
    {"$schema"},
    {"$ref", kLiteral},
    {"description"},
    {"type"},
    {"format"},
    {"title"},
    {"default", kLiteral},
    {"maximum"},
    {"exclusiveMaximum"},
    {"minimum"},
    {"exclusiveMinimum"},
    {"maxLength"},
    {"minLength"},
    {"pattern"},
    {"maxItems"},
    {"minItems"},
    {"uniqueItems"},
    {"multipleOf"},
    {"enum"},
    {"maxProperties"},
    {"minProperties"},
    {"required"},
    {"items", kSchemas},
    {"allOf", kSchemas},
    {"oneOf", kSchemas},
    {"anyOf", kSchemas},
    {"not", kSchemas},
    {"properties", kSchemasByName},
    {"additionalProperties", kSchemas},
    {"patternProperties", kSchemasByName},
    {"dependencies", kSchemasByName},
    {"additionalItems", kSchemas},
    {"definitions", kSchemasByName},
    {"externalDocs"},
    {"example", kLiteral},
    {"nullable"},
    {"x-kubernetes-preserve-unknown-fields", kLiteral},
    {"x-kubernetes-embedded-resource"},
    {"x-kubernetes-int-or-string"},
    {"x-kubernetes-list-map-keys"},
    {"x-kubernetes-list-type"},
    {"x-kubernetes-map-type"},
    {"x-kubernetes-validations", kRules},
};

constexpr Keyword kRuleKeywords[] = {{"rule", kLiteral}, {"message"},   {"messageExpression"},
                                     {"reason"},         {"fieldPath"}, {"optionalOldSelf", kLiteral}};

// Null goes first, so even `default: null` is dropped. Zero is not among the empty values, so
// `minimum: 0` stays.
bool IsLeftOut(const Value& value, Content content) {
  if (value.is_null()) return true;
  if (content == kLiteral) return false;
  if (content == kSchemasByName) return data::GetObject(value).empty();
  // False is dropped for kPlain alone: `uniqueItems: false` goes, but `additionalProperties:
  // false` is a kSchemas field and must survive, since it forbids further keys.
  return value == Value(Array()) || (content == kPlain && (value == false || value == ""));
}

Value InOrder(const Value& value, std::span<const Keyword> keywords);

Value ContentInOrder(const Value& value, Content content) {
  if (content == kSchemas) return InOrder(value, kSchemaKeywords);
  if (content == kRules) return InOrder(value, kRuleKeywords);
  if (content != kSchemasByName) return value;
  Object schemas;
  for (const auto* entry : data::SortedEntries(data::GetObject(value))) {
    // Under `dependencies` a value may be a list of names; InOrder gives its strings back as they
    // are.
    schemas[entry->key()] = InOrder(entry->value(), kSchemaKeywords);
  }
  return schemas;
}

// Of an object, or of each object in a list.
Value InOrder(const Value& value, std::span<const Keyword> keywords) {
  if (value.is_array()) {
    Array items;
    for (const Value& item : value.get_array()) items.push_back(InOrder(item, keywords));
    return items;
  }
  if (!value.is_object()) return value;
  Object ordered;
  for (const auto& [name, content] : keywords) {
    const Value& field = data::Get(value, {name});
    // The test sees the field before it is filtered, so a nested schema that loses all its keys
    // still appears as {}.
    if (!IsLeftOut(field, content)) ordered[name] = ContentInOrder(field, content);
  }
  return ordered;
}

}  // namespace

Value InSchemaOrder(const Value& schema) { return InOrder(schema, kSchemaKeywords); }

}  // namespace quarx::kube
