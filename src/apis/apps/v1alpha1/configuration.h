// The configurations of one component of a cluster: the changes asked for, and how far they have come.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/kube/meta.h"
#include "src/apis/apps/v1alpha1/definition_parts.h"
#include "src/apis/parameters/v1alpha1/component_parameter.h"
#include "src/types/resources.h"

namespace quarx::apps::v1alpha1 {

// Unchanged in the parameters group.
using parameters::v1alpha1::ReconcileDetail;
using ConfigParams = parameters::v1alpha1::ParametersInFile;
using ConfigurationItemDetailStatus = parameters::v1alpha1::ConfigTemplateItemDetailStatus;

// Any JSON object.
using Payload = std::optional<Object>;

struct ConfigurationItemDetail {
  std::string name;
  std::string version;
  Payload payload;
  std::optional<ComponentConfigSpec> configSpec;
  std::optional<ConfigTemplateExtension> importTemplateRef;
  // By file name.
  Map<ConfigParams> configFileParams;

  static data::FieldTable Fields();
};

struct ConfigurationSpec {
  std::string clusterRef;
  std::string componentName;
  std::vector<ConfigurationItemDetail> configItemDetails;

  // Null when there is no item of that name, or it has no template.
  const ComponentConfigSpec* GetConfigSpec(std::string_view name) const;
  ConfigurationItemDetail* GetConfigurationItem(std::string_view name) {
    return FindByName(configItemDetails, name);
  }

  static data::FieldTable Fields();
};

struct ConfigurationStatus {
  std::string message;
  int64_t observedGeneration = 0;
  std::vector<kube::Condition> conditions;
  data::NullableList<ConfigurationItemDetailStatus> configurationStatus;

  ConfigurationItemDetailStatus* GetItemStatus(std::string_view name) {
    return FindByName(configurationStatus, name);
  }

  static data::FieldTable Fields();
};

struct Configuration : kube::ApiObject {
  static constexpr const kube::Resource& kResource = types::kLegacyConfigurations;

  ConfigurationSpec spec;
  ConfigurationStatus status;

  static data::FieldTable Fields();
};

}  // namespace quarx::apps::v1alpha1
