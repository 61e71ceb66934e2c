/*
 * Models the configuration of a component as plain records: the spec lists configuration items
 * with their templates and file parameters, and the status holds an entry with phase and revisions
 * per item. Each record declares a static Fields() that describes its members and has to be kept
 * in step with them.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lib/kube/meta.h"
#include "src/apis/apps/v1/component_definition.h"
#include "src/types/resources.h"

namespace quarx::parameters::v1alpha1 {

// Values by the name of their parameter. An absent value is written as null.
using ComponentParameters = Map<std::optional<std::string>>;

struct ParametersInFile {
  // Optional, so that absent content can be told from an empty text.
  std::optional<std::string> content;
  ComponentParameters parameters;

  static data::FieldTable Fields();
};

// A template that the user supplies.
struct ConfigTemplateExtension {
  std::string templateRef;
  std::string namespace_;
  std::string policy;

  static data::FieldTable Fields();
};

struct ConfigTemplateItemDetail {
  std::string name;
  Object payload;
  std::optional<apps::v1::ComponentFileTemplate> configSpec;
  // At most one template per item, whereas ComponentParametersSpec keeps a map of them.
  std::optional<ConfigTemplateExtension> userConfigTemplates;
  // By the name of the file.
  Map<ParametersInFile> configFileParams;

  static data::FieldTable Fields();
};

struct ReconcileDetail {
  std::string policy;
  std::string execResult;
  std::string currentRevision;
  // The initialiser matters: without it a default-initialised record would hold an indeterminate
  // count.
  int32_t succeedCount = 0;
  int32_t expectedCount = 0;
  std::string errMessage;

  static data::FieldTable Fields();
};

struct ConfigTemplateItemDetailStatus {
  std::string name;
  std::string phase;
  std::string lastDoneRevision;
  std::string updateRevision;
  std::optional<std::string> message;
  std::optional<ReconcileDetail> reconcileDetail;

  static data::FieldTable Fields();
};

struct ComponentParameterSpec {
  std::string clusterName;
  std::string componentName;
  std::vector<ConfigTemplateItemDetail> configItemDetails;

  static data::FieldTable Fields();
};

struct ComponentParameterStatus {
  std::string message;
  std::string phase;
  int64_t observedGeneration = 0;
  std::vector<kube::Condition> conditions;
  // A NullableList and not a vector like the conditions, so that a null list can be told from an
  // empty one.
  data::NullableList<ConfigTemplateItemDetailStatus> configurationStatus;

  static data::FieldTable Fields();
};

// The configuration of one component of a running cluster.
struct ComponentParameter : kube::ApiObject {
  // Ties the type to its resource at compile time; as a reference it names the one shared object
  // and makes no copy.
  static constexpr const kube::Resource& kResource = types::kComponentParameters;

  ComponentParameterSpec spec;
  ComponentParameterStatus status;

  static data::FieldTable Fields();
};

}  // namespace quarx::parameters::v1alpha1
