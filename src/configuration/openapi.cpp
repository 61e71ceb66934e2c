/*
 * Exports a definition from a CUE text as an OpenAPI schema, puts the definitions it refers to in
 * place of the references, and hangs the result under the property "spec". A definition that
 * already brings a JSON schema skips the export. Flattening walks a schema down to its leaves and
 * records pointers to them, so the schema must stay alive and unchanged for as long as the map is
 * used.
 */
#include "src/configuration/openapi.h"

#include "lib/base/error.h"
#include "lib/cue/cue.h"
#include "lib/data/extent.h"
#include "src/configuration/values.h"
#include "src/util/errors.h"

namespace quarx::configuration {
namespace {

constexpr std::string_view kReferencePrefix = "#/components/schemas/";

// Resolves by copying: each definition is copied out of the document and the references inside the
// copy are then replaced, which may call Resolve again. The document itself is never changed.
class DeReferencer {
 public:
  explicit DeReferencer(const Value& document) : document_(document) {}

  // The schema of that name, with its references resolved.
  Value Resolve(const std::string& name, size_t depth = 0) {
    Value schema = data::Get(document_, {"components", "schemas", name});
    if (!schema.is_object()) throw Error("not a struct literal");
    // Definitions that each use the next one twice double the result at every step.
    const data::Extent extent = data::Measure(schema);
    // The sum runs over all copies made by this object, nested ones included. It is checked before
    // the references of the new copy are followed, so growth stops before the next round of
    // copies.
    weight_ += extent.weight;
    if (weight_ > data::kCopyBudget || depth + extent.height > data::kMaxDepth) {
      throw Error("the schema is too large");
    }
    // A name is open only while its own body is being resolved. Two sibling properties may
    // therefore use the same definition, and only a use within itself is left as a reference.
    open_.push_back(name);
    ResolveIn(schema, depth + 1);
    open_.pop_back();
    return schema;
  }

 private:
  void ResolveIn(Value& schema, size_t depth) {
    if (const std::string reference = data::GetString(schema, {"$ref"}); !reference.empty()) {
      // "#/components/schemas/Limits" gives the name "Limits".
      const std::string name(TrimPrefix(reference, kReferencePrefix));
      // The whole schema is replaced, so anything that stood beside "$ref" is lost. For an open
      // name the schema stays as it is, which ends the recursion.
      if (!Contains(open_, name)) schema = Resolve(name, depth);
      return;
    }
    if (Value* values = data::Find(schema, {"additionalProperties"})) ResolveIn(*values, depth + 1);
    if (Value* properties = data::Find(schema, {"properties"});
        properties != nullptr && properties->is_object()) {
      // Two levels deeper, as a property lies beneath both "properties" and its own name.
      for (auto& property : properties->get_object()) ResolveIn(property.value(), depth + 2);
    }
  }

  // Held by reference, so the document must outlive this object.
  const Value& document_;
  // The definitions that are being resolved.
  Strings open_;
  size_t weight_ = 0;
};

std::string FirstLabel(const cue::Node& root) {
  for (const cue::Field& field : root.Fields()) {
    if (field.presence != cue::Presence::kOptional) return field.label;
  }
  throw Error("no definitions found");
}

// A schema with a type other than "object" is a leaf; one without a type is walked like an object.
// An integer property "a" and a map "m" of strings give the leaves "a" and "m.*". An object with
// neither properties nor a schema for its values leaves no entry.
void Flatten(const Value& schema, const std::string& path, Map<const Value*>& leaves) {
  if (const std::string type = data::GetString(schema, {"type"}); !type.empty() && type != "object") {
    leaves[path] = &schema;
    return;
  }
  if (const Value* values = data::Find(schema, {"additionalProperties"})) {
    Flatten(*values, JoinFieldPath(path, "*"), leaves);
  }
  for (const auto& [key, property] : data::GetObject(schema, {"properties"})) {
    Flatten(property, JoinFieldPath(path, key), leaves);
  }
}

}  // namespace

Value GenerateOpenAPISchema(std::string_view cue_text, std::string_view type_name) {
  const cue::Node root = cue::Compile(cue_text);
  root.Validate(cue::Check::kEverything);
  const std::string label = type_name.empty() ? FirstLabel(root) : "#" + std::string(type_name);
  // The label keeps the "#" that marks a definition, while the exported document lists the schema
  // without it: "#Config" is exported and then looked up as "Config".
  const std::string name(Trim(label, "#"));
  const Value document = root.OpenApiOf(label, name + " configuration schema", "3.0.0");
  Value wrapped = Object{{"type", "object"}};
  data::Set(wrapped, {"properties", "spec"}, DeReferencer(document).Resolve(name));
  return wrapped;
}

Value OpenApiSchemaOf(const ParametersDefinition& definition) {
  if (!definition.spec.parametersSchema) return nullptr;
  const auto& schema = *definition.spec.parametersSchema;
  // JSON wins when both are given. With neither, the JSON field returned here is null.
  if (!schema.schemaInJSON.is_null() || schema.cue.empty()) return schema.schemaInJSON;
  try {
    return GenerateOpenAPISchema(schema.cue, schema.topLevelKey);
  } catch (const Error& error) {
    throw util::WrapError(error, "failed to generate open api schema");
  }
}

Map<const Value*> FlattenSchema(const Value& schema) {
  Map<const Value*> leaves;
  Flatten(schema, "", leaves);
  return leaves;
}

Map<const Value*> FlattenParameters(const Value& schema) {
  return FlattenSchema(data::Get(schema, {"properties", "spec"}));
}

}  // namespace quarx::configuration
