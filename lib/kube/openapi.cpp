#include "lib/kube/openapi.h"

#include "lib/base/encoding.h"
#include "lib/base/files.h"
#include "lib/base/format.h"
#include "lib/base/log.h"
#include "lib/data/json.h"
#include "lib/data/yaml.h"
#include "lib/kube/rest.h"

namespace quarx::kube {
namespace {

using data::GetBool;
using data::GetString;

constexpr int kMaxReferenceChain = 16;

// Null when the server has no such document, or none for us.
Value FetchDocument(const Rest& rest, const RestRequest& request) {
  try {
    return rest.SendForObject(request);
  } catch (const Error& error) {
    if (!IsNotFound(error) && !IsForbidden(error)) throw;
    return nullptr;
  }
}

// The server names each edition of a document by a hash, so a kept copy with that hash cannot be stale.
Value FetchEdition(const Rest& rest, const std::string& path, const std::string& hash) {
  const RestConfig& config = rest.config();
  if (hash.empty() || config.cache_dir.empty()) return FetchDocument(rest, {.path = path});
  const std::string file = JoinPath(config.cache_dir, "openapi", Sha256Hex(config.server + path) + ".json");
  try {
    Value kept = data::ParseJson(ReadFile(file));
    if (GetString(kept, {"hash"}) == hash) return data::Get(kept, {"document"});
  } catch (const Error& error) {
    log::V(4, "no cached OpenAPI document: {}", error);
  }
  Value document = FetchDocument(rest, {.path = path, .query = {{"hash", hash}}});
  if (document.is_null()) return document;
  try {
    MakeDirectories(DirName(file));
    WriteFileAtomically(file, data::ToJson(Object{{"hash", hash}, {"document", document}}));
  } catch (const Error& error) {
    log::V(4, "cannot cache the OpenAPI document: {}", error);
  }
  return document;
}

// The schemas by name, among them those of this group and version if the server describes them.
Object FetchSchemas(const Rest& rest, const GroupVersion& group_version) {
  const std::string path = GroupVersionPath(group_version);
  const Value index = FetchDocument(rest, {.path = "/openapi/v3"});
  if (const Value* entry = data::Find(index, {"paths", TrimPrefix(path, "/")})) {
    const Strings parts = Split(GetString(*entry, {"serverRelativeURL"}), "?hash=", 2);
    const Value document = FetchEdition(rest, "/openapi/v3" + path, parts.size() == 2 ? parts.back() : "");
    if (!document.is_null()) return data::GetObject(document, {"components", "schemas"});
  }
  return data::GetObject(FetchDocument(rest, {.path = "/openapi/v2"}), {"definitions"});
}

bool Describes(const Value& schema, const GroupVersion& group_version, const std::string& kind) {
  for (const Value& entry : data::GetArray(schema, {"x-kubernetes-group-version-kind"})) {
    if (GetString(entry, {"group"}) == group_version.group &&
        GetString(entry, {"version"}) == group_version.version && GetString(entry, {"kind"}) == kind) {
      return true;
    }
  }
  return false;
}

bool HasType(const Value& value, const Value& schema, std::string_view schema_name) {
  const std::string type = GetString(schema, {"type"});
  if (type == "integer") return data::AsInt(value).has_value();
  if (type == "number") return value.is_number();
  // OpenAPI v2 cannot say "text or number", and calls both of these texts.
  if (value.is_number() &&
      (GetString(schema, {"format"}) == "int-or-string" || schema_name.ends_with(".Quantity"))) {
    return true;
  }
  return type.empty() || type == data::TypeName(value);
}

class Checker {
 public:
  Checker(const Object& schemas, std::vector<Error>& faults) : schemas_(schemas), faults_(faults) {}

  // `path` tells where the value stands in the object, `name` where the schema stands in the document.
  void Check(const Value& value, const std::string& path, const Value& given_schema, std::string name) {
    const Value* schema = Dereference(given_schema, name);
    if (schema == nullptr || value.is_null()) return;
    if (!HasType(value, *schema, name)) {
      faults_.push_back(Error("ValidationError({}): invalid type for {}: got {}, expected {}", path, name,
                              Quote(data::TypeName(value)), Quote(GetString(*schema, {"type"}))));
    } else if (const Array* items = value.if_array()) {
      for (size_t i = 0; i < items->size(); ++i) {
        Check((*items)[i], fmt::format("{}[{}]", path, i), data::Get(*schema, {"items"}), name);
      }
    } else if (const Object* fields = value.if_object()) {
      CheckFields(*fields, path, *schema, name);
    }
  }

 private:
  // Follows "$ref", also inside the lone "allOf" that lets a reference carry a description.
  const Value* Dereference(const Value& given, std::string& name) const {
    const Value* schema = &given;
    for (int step = 0; schema != nullptr && step < kMaxReferenceChain; ++step) {
      const Array& all_of = data::GetArray(*schema, {"allOf"});
      const std::string reference = GetString(all_of.size() == 1 ? all_of.front() : *schema, {"$ref"});
      if (reference.empty()) return schema;
      name = reference.substr(reference.rfind('/') + 1);
      schema = schemas_.if_contains(name);
    }
    return nullptr;
  }

  void CheckFields(const Object& fields, const std::string& path, const Value& schema,
                   const std::string& name) {
    const Object& properties = data::GetObject(schema, {"properties"});
    const Value& others = data::Get(schema, {"additionalProperties"});
    const bool open =
        properties.empty() || GetBool(others) || GetBool(schema, {"x-kubernetes-preserve-unknown-fields"});
    const bool is_resource = !Contains(path, ".") || GetBool(schema, {"x-kubernetes-embedded-resource"});
    for (const auto& field : fields) {
      const std::string key(field.key());
      const bool implied = is_resource && (key == "apiVersion" || key == "kind" || key == "metadata");
      if (const Value* property = properties.if_contains(key)) {
        Check(field.value(), fmt::format("{}.{}", path, key), *property, fmt::format("{}.{}", name, key));
      } else if (others.is_object()) {
        Check(field.value(), fmt::format("{}.{}", path, key), others, name);
      } else if (!open && !implied) {
        faults_.push_back(Error("ValidationError({}): unknown field {} in {}", path, Quote(key), name));
      }
    }
  }

  const Object& schemas_;
  std::vector<Error>& faults_;
};

void CheckObject(const Rest& rest, const Value& object, std::vector<Error>& faults) {
  if (!object.is_object()) throw Error("invalid object to validate");
  const std::string api_version = GetString(object, {"apiVersion"});
  const std::string kind = GetString(object, {"kind"});
  if (api_version.empty()) faults.emplace_back("apiVersion not set");
  if (kind.empty()) faults.emplace_back("kind not set");
  if (api_version.empty() || kind.empty()) return;

  const GroupVersion group_version = GroupVersion::Parse(api_version);
  const Object schemas = FetchSchemas(rest, group_version);
  for (const auto& [name, schema] : schemas) {
    if (Describes(schema, group_version, kind)) {
      return Checker(schemas, faults).Check(object, kind, schema, std::string(name));
    }
  }
}

}  // namespace

void ValidateStrictly(const Client& client, std::string_view text) {
  std::vector<Error> faults;
  for (const Value& object : data::ParseYamlDocuments(text, {.duplicate_keys = data::DuplicateKeys::kFail})) {
    CheckObject(client.rest(), object, faults);
  }
  ThrowIfAny(faults);
}

}  // namespace quarx::kube
