// What all API objects have in common.
#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/data/record.h"
#include "lib/kube/resource.h"
#include "lib/kube/scalars.h"

namespace quarx::kube {

struct TypeMeta {
  std::string kind;
  std::string apiVersion;

  static data::FieldTable Fields();
};

struct OwnerReference {
  std::string apiVersion;
  std::string kind;
  std::string name;
  std::string uid;
  std::optional<bool> controller;
  std::optional<bool> blockOwnerDeletion;
  Object other_keys;

  static data::FieldTable Fields();
};

struct ObjectMeta {
  std::string name;
  std::string generateName;
  std::string namespace_;
  std::string uid;
  std::string resourceVersion;
  int64_t generation = 0;
  Timestamp creationTimestamp;
  Timestamp deletionTimestamp;
  std::optional<int64_t> deletionGracePeriodSeconds;
  StringMap labels;
  StringMap annotations;
  std::vector<OwnerReference> ownerReferences;
  Strings finalizers;
  Value managedFields;
  Object other_keys;

  static data::FieldTable Fields();
};

struct ListMeta {
  std::string resourceVersion;
  std::string continue_;
  std::optional<int64_t> remainingItemCount;

  static data::FieldTable Fields();
};

// The base of every kind. A kind also names its resource in a static member kResource.
struct ApiObject : TypeMeta {
  ObjectMeta metadata;

  static data::FieldTable Fields();
};

template <class T>
concept Kind = data::Record<T> && std::derived_from<T, ApiObject> && requires {
  Resource{T::kResource};
};

// An object with its apiVersion, kind and name filled in.
template <Kind T>
T NewObject(std::string_view namespace_name, std::string_view name) {
  T object;
  object.kind = T::kResource.kind;
  object.apiVersion = T::kResource.ApiVersion();
  object.metadata.namespace_ = namespace_name;
  object.metadata.name = name;
  return object;
}

inline constexpr char kConditionTrue[] = "True";
inline constexpr char kConditionFalse[] = "False";
inline constexpr char kConditionUnknown[] = "Unknown";

struct Condition {
  std::string type;
  std::string status;
  int64_t observedGeneration = 0;
  Timestamp lastTransitionTime;
  std::string reason;
  std::string message;
  Object other_keys;

  static data::FieldTable Fields();
};

// The first condition of that type, or null.
const Condition* FindCondition(const std::vector<Condition>& conditions, std::string_view type);
bool IsConditionTrue(const std::vector<Condition>& conditions, std::string_view type);

// Replaces the condition of the same type, or appends it. The transition time changes only with the status,
// and is the present unless the condition has one.
void SetStatusCondition(std::vector<Condition>& conditions, Condition condition);

inline constexpr char kSelectorOpIn[] = "In";
inline constexpr char kSelectorOpNotIn[] = "NotIn";
inline constexpr char kSelectorOpExists[] = "Exists";
inline constexpr char kSelectorOpDoesNotExist[] = "DoesNotExist";

struct LabelSelectorRequirement {
  std::string key;
  std::string operator_;
  Strings values;
  Object other_keys;

  static data::FieldTable Fields();
};

// Selector (selector.h) matches labels against it.
struct LabelSelector {
  StringMap matchLabels;
  std::vector<LabelSelectorRequirement> matchExpressions;
  Object other_keys;

  static data::FieldTable Fields();
};

struct LocalObjectReference {
  std::string name;
  Object other_keys;

  static data::FieldTable Fields();
};

struct SecretReference {
  std::string name;
  std::string namespace_;
  Object other_keys;

  static data::FieldTable Fields();
};

struct ObjectReference {
  std::string kind;
  std::string namespace_;
  std::string name;
  std::string uid;
  std::string apiVersion;
  std::string resourceVersion;
  std::string fieldPath;
  Object other_keys;

  static data::FieldTable Fields();
};

}  // namespace quarx::kube
