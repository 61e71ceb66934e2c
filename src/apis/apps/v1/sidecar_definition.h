#pragma once

#include <string>
#include <vector>

#include "lib/kube/container.h"
#include "lib/kube/meta.h"
#include "src/apis/apps/v1/component_definition.h"
#include "src/apis/apps/v1/definition_status.h"
#include "src/apis/apps/v1/vars.h"
#include "src/types/resources.h"

namespace quarx::apps::v1 {

struct SidecarDefinitionSpec {
  std::string name;
  std::string owner;
  data::NullableList<std::string> selectors;
  data::NullableList<kube::Container> containers;
  std::vector<EnvVar> vars;
  std::vector<ComponentFileTemplate> configs;
  std::vector<ComponentFileTemplate> scripts;

  static data::FieldTable Fields();
};

struct SidecarDefinitionStatus : DefinitionStatus {
  std::string owners;
  std::string selectors;

  static data::FieldTable Fields();
};

struct SidecarDefinition : kube::ApiObject {
  static constexpr const kube::Resource& kResource = types::kSidecarDefinitions;

  SidecarDefinitionSpec spec;
  SidecarDefinitionStatus status;

  static data::FieldTable Fields();
};

}  // namespace quarx::apps::v1
