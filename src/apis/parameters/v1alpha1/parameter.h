/*
 * Models a request to change parameters, with one spec entry per component and a status that
 * follows the same division. Below each component, the status goes down to the single
 * configuration item, for which it reuses the record from component_parameter.h.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lib/kube/meta.h"
#include "src/apis/parameters/v1alpha1/component_parameter.h"
#include "src/types/resources.h"

namespace quarx::parameters::v1alpha1 {

struct ComponentParametersSpec {
  std::string componentName;
  ComponentParameters parameters;
  // Several templates by key, while the status below holds at most one per item.
  Map<ConfigTemplateExtension> userConfigTemplates;

  static data::FieldTable Fields();
};

struct ParameterSpec {
  std::string clusterName;
  data::NullableList<ComponentParametersSpec> componentParameters;

  static data::FieldTable Fields();
};

// Extends the item status by inheritance; its table inlines the base, so the members of both stand
// side by side under one object.
struct ReconfiguringStatus : ConfigTemplateItemDetailStatus {
  // By the name of the file.
  Map<ParametersInFile> updatedParameters;
  std::optional<ConfigTemplateExtension> userConfigTemplates;

  static data::FieldTable Fields();
};

struct ComponentReconfiguringStatus {
  std::string componentName;
  std::string phase;
  std::vector<ReconfiguringStatus> parameterStatus;

  static data::FieldTable Fields();
};

struct ParameterStatus {
  std::string message;
  std::string phase;
  int64_t observedGeneration = 0;
  data::NullableList<ComponentReconfiguringStatus> componentReconfiguringStatus;

  static data::FieldTable Fields();
};

// A request to change parameters of a cluster's components.
struct Parameter : kube::ApiObject {
  static constexpr const kube::Resource& kResource = types::kParameters;

  ParameterSpec spec;
  ParameterStatus status;

  static data::FieldTable Fields();
};

}  // namespace quarx::parameters::v1alpha1
