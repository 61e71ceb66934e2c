#pragma once

#include <string>
#include <vector>

#include "lib/kube/meta.h"

namespace quarx::kube {

struct CustomResourceNames {
  std::string plural;
  std::string singular;
  Strings shortNames;
  std::string kind;
  Object other_keys;

  static data::FieldTable Fields();
};

struct CustomResourceVersion {
  std::string name;
  bool served = false;
  bool storage = false;
  Value schema;
  Object other_keys;

  static data::FieldTable Fields();
};

struct CustomResourceDefinitionSpec {
  std::string group;
  CustomResourceNames names;
  std::string scope;
  std::vector<CustomResourceVersion> versions;
  Value conversion;
  Object other_keys;

  static data::FieldTable Fields();
};

struct CustomResourceDefinitionStatus {
  std::vector<Condition> conditions;
  Strings storedVersions;
  Object other_keys;

  static data::FieldTable Fields();
};

struct CustomResourceDefinition : ApiObject {
  static constexpr const Resource& kResource = kCustomResourceDefinitions;

  CustomResourceDefinitionSpec spec;
  CustomResourceDefinitionStatus status;
  Object other_keys;

  static data::FieldTable Fields();
};

}  // namespace quarx::kube
