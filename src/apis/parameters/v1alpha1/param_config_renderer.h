/*
 * Models the object that links a component definition, by name, to its configuration files and
 * parameters definitions. The spec holds plain names and one description per file, and the status
 * holds the phase and the observed generation.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lib/kube/meta.h"
#include "src/apis/apps/v1beta1/file_format.h"
#include "src/types/resources.h"

namespace quarx::parameters::v1alpha1 {

using apps::v1beta1::FileFormatConfig;
using apps::v1beta1::IniConfig;

// One configuration file.
struct ComponentConfigDescription {
  std::string name;
  std::string templateName;
  // Unset means that no format was given, which differs from a format whose members are all empty.
  std::optional<FileFormatConfig> fileFormatConfig;
  Strings reRenderResourceTypes;

  static data::FieldTable Fields();
};

struct ParamConfigRendererSpec {
  std::string componentDef;
  std::string serviceVersion;
  Strings parametersDefs;
  std::vector<ComponentConfigDescription> configs;

  static data::FieldTable Fields();
};

struct ParamConfigRendererStatus {
  int64_t observedGeneration = 0;
  std::string message;
  std::string phase;

  static data::FieldTable Fields();
};

// Binds a component definition to its configuration files and their parameters definitions.
struct ParamConfigRenderer : kube::ApiObject {
  // The resource belongs to the type, not to an object, so it takes no part in the field table.
  static constexpr const kube::Resource& kResource = types::kParamConfigRenderers;

  ParamConfigRendererSpec spec;
  ParamConfigRendererStatus status;

  static data::FieldTable Fields();
};

}  // namespace quarx::parameters::v1alpha1
