#pragma once

#include <string>

#include "lib/kube/meta.h"
#include "src/apis/apps/v1/definition_status.h"
#include "src/types/resources.h"

namespace quarx::apps::v1 {

struct ComponentVersionCompatibilityRule {
  // Each a prefix of the names of component definitions, or a regular expression.
  data::NullableList<std::string> compDefs;
  data::NullableList<std::string> releases;

  static data::FieldTable Fields();
};

struct ComponentVersionRelease {
  std::string name;
  std::string changes;
  std::string serviceVersion;
  data::Nullable<StringMap> images;

  static data::FieldTable Fields();
};

struct ComponentVersionSpec {
  data::NullableList<ComponentVersionCompatibilityRule> compatibilityRules;
  data::NullableList<ComponentVersionRelease> releases;

  static data::FieldTable Fields();
};

struct ComponentVersionStatus : DefinitionStatus {
  std::string serviceVersions;

  static data::FieldTable Fields();
};

struct ComponentVersion : kube::ApiObject {
  static constexpr const kube::Resource& kResource = types::kComponentVersions;

  ComponentVersionSpec spec;
  ComponentVersionStatus status;

  static data::FieldTable Fields();
};

}  // namespace quarx::apps::v1
