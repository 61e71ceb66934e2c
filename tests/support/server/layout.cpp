/*
 * Brings an object into the shape that its resource's schema gives it, in place. Prune removes
 * undeclared and empty fields and returns the paths of the undeclared ones, while Arrange puts the
 * keys in order. Both treat custom resources differently from built-in ones, and both handle the
 * metadata by a fixed list rather than by the schema.
 */
#include "tests/support/server/layout.h"

#include <algorithm>

#include <fmt/core.h>

namespace quarx::apiserver {
namespace {

constexpr std::string_view kHeaderKeys[] = {"kind", "apiVersion", "metadata"};
// The list both decides which metadata fields survive and gives their order for built-in
// resources.
constexpr std::string_view kMetadataKeys[] = {"name",
                                              "generateName",
                                              "namespace",
                                              "selfLink",
                                              "uid",
                                              "resourceVersion",
                                              "generation",
                                              "creationTimestamp",
                                              "deletionTimestamp",
                                              "deletionGracePeriodSeconds",
                                              "labels",
                                              "annotations",
                                              "ownerReferences",
                                              "finalizers",
                                              "managedFields"};

bool IsAmong(std::span<const std::string_view> keys, std::string_view key) {
  return std::ranges::find(keys, key) != keys.end();
}

// Keeps the order of the remaining entries, which a plain erase would disturb by moving the last
// one into the gap. The predicate sees each entry once and may change its value.
template <class Predicate>
void EraseEntries(Object& object, Predicate unwanted) {
  for (auto* entry = object.begin(); entry != object.end();) {
    entry = unwanted(entry->key(), entry->value()) ? object.stable_erase(entry) : entry + 1;
  }
}

// Nulls in arrays stay, so positions do not shift, and an object that becomes empty stays too:
// {"a": null, "b": [null, {"c": null}]} becomes {"b": [null, {}]}.
void DropNulls(Value& value) {
  if (Array* items = value.if_array()) {
    std::ranges::for_each(*items, DropNulls);
  } else if (Object* object = value.if_object()) {
    EraseEntries(*object, [](std::string_view, Value& entry) {
      DropNulls(entry);
      return entry.is_null();
    });
  }
}

void PruneMetadata(Object& metadata, Strings& unknown) {
  EraseEntries(metadata, [&](std::string_view key, const Value& value) {
    if (!IsAmong(kMetadataKeys, key)) unknown.push_back(fmt::format("metadata.{}", key));
    // Known but empty fields go silently; only unknown ones are reported.
    return !IsAmong(kMetadataKeys, key) || value.is_null() || value == "" || value == Object() ||
           value == Array();
  });
}

void PruneBySchema(const Value& schema, Value& value, const std::string& path, Strings& unknown) {
  // Without a schema object nothing beneath is judged, so it stays as it is.
  if (!schema.is_object()) return;
  if (Array* items = value.if_array()) {
    for (size_t i = 0; i < items->size(); ++i) {
      PruneBySchema(data::Get(schema, {"items"}), (*items)[i], fmt::format("{}[{}]", path, i), unknown);
    }
  }
  if (!value.is_object()) return;

  // The path is empty only at the root. There, and in embedded resources, the header keys are kept
  // whether or not the schema declares them.
  const bool is_resource = path.empty() || data::GetBool(schema, {"x-kubernetes-embedded-resource"});
  const bool open = data::GetBool(schema, {"x-kubernetes-preserve-unknown-fields"});
  EraseEntries(value.get_object(), [&](std::string_view key, Value& entry) {
    if (is_resource && IsAmong(kHeaderKeys, key)) return false;
    const Value* declared = data::Find(schema, {"properties", key});
    if (declared == nullptr) declared = data::Find(schema, {"additionalProperties"});
    if (declared == nullptr && open) return false;

    const std::string entry_path = path.empty() ? std::string(key) : fmt::format("{}.{}", path, key);
    // If the schema declares only spec.replicas, {"spec": {"replicas": null, "x": 1}} becomes
    // {"spec": {}} and "spec.x" is reported.
    if (declared == nullptr) {
      unknown.push_back(entry_path);
      return true;
    }
    PruneBySchema(*declared, entry, entry_path, unknown);
    return entry.is_null() && !data::GetBool(*declared, {"nullable"});
  });
}

void SortKeys(Value& value) {
  if (Array* items = value.if_array()) std::ranges::for_each(*items, SortKeys);
  Object* object = value.if_object();
  if (object == nullptr) return;
  Object sorted(object->size());
  for (const auto* entry : data::SortedEntries(*object)) {
    // Moving a value out leaves its entry in place, so the sorted pointers stay valid until the
    // object is replaced after the loop.
    SortKeys(sorted[entry->key()] = std::move(*object->if_contains(entry->key())));
  }
  *object = std::move(sorted);
}

void PutFirst(std::span<const std::string_view> keys, Object& object) {
  Object ordered(object.size());
  for (const std::string_view key : keys) {
    if (Value* value = object.if_contains(key)) ordered[key] = std::move(*value);
  }
  // Entries not named in the keys follow in the order they had.
  for (auto& entry : object) {
    if (!ordered.contains(entry.key())) ordered[entry.key()] = std::move(entry.value());
  }
  object = std::move(ordered);
}

}  // namespace

Strings Prune(const Resource& resource, Value& object) {
  Strings unknown;
  if (Value* metadata = data::Find(object, {"metadata"}); metadata != nullptr && metadata->is_object()) {
    PruneMetadata(metadata->get_object(), unknown);
  }
  PruneBySchema(resource.schema, object, "", unknown);
  // Custom resources keep the nulls that their schema permits; built-in ones lose theirs in
  // objects at every depth.
  if (!resource.custom) DropNulls(object);
  return unknown;
}

void Arrange(const Resource& resource, Value& object) {
  SortKeys(object);
  // Custom resources stay alphabetical throughout. Built-in ones get the header, then the schema's
  // order, then the rest, and below the top level only metadata departs from the alphabet.
  if (resource.custom) return;
  std::vector<std::string_view> keys(std::begin(kHeaderKeys), std::end(kHeaderKeys));
  for (const auto& field : data::GetObject(resource.schema, {"properties"})) keys.push_back(field.key());
  PutFirst(keys, object.get_object());
  // A built-in object must have a metadata object by now, as the lookup is used without a check.
  PutFirst(kMetadataKeys, data::Find(object, {"metadata"})->get_object());
}

}  // namespace quarx::apiserver
