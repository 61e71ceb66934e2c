// What cluster definitions and component definitions share: templates, logs, monitoring and the services
// of other clusters that a component can use.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "lib/kube/int_or_string.h"
#include "src/apis/apps/v1/component_definition.h"
#include "src/apis/apps/v1/service.h"
#include "src/apis/parameters/v1alpha1/component_parameter.h"

namespace quarx::apps::v1alpha1 {

// Unchanged in the later APIs.
using parameters::v1alpha1::ConfigTemplateExtension;
using v1::Exporter;
using v1::LogConfig;
using v1::ServiceRefDeclaration;
using v1::ServiceRefDeclarationSpec;

// A config map that is mounted as a volume.
struct ComponentTemplateSpec {
  std::string name;
  std::string templateRef;
  std::string namespace_;
  std::string volumeName;
  std::optional<int32_t> defaultMode;

  static data::FieldTable Fields();
};

// A further template that is merged into the rendered one.
struct LegacyRenderedTemplateSpec : ConfigTemplateExtension {
  static data::FieldTable Fields();
};

struct ComponentConfigSpec : ComponentTemplateSpec {
  Strings keys;
  std::optional<LegacyRenderedTemplateSpec> legacyRenderedConfigSpec;
  std::string constraintRef;
  Strings asEnvFrom;
  Strings injectEnvTo;
  Strings reRenderResourceTypes;
  std::optional<bool> asSecret;

  // The containers that get the configuration as environment variables.
  const Strings& ContainersInjectedTo() const { return injectEnvTo.empty() ? asEnvFrom : injectEnvTo; }
  bool InjectEnvEnabled() const { return !ContainersInjectedTo().empty(); }
  bool ToSecret() const { return asSecret.value_or(false); }

  static data::FieldTable Fields();
};

struct ScriptSpecSelector {
  std::string name;

  static data::FieldTable Fields();
};

struct ExporterConfig {
  kube::IntOrString scrapePort;
  std::string scrapePath;

  static data::FieldTable Fields();
};

struct MonitorConfig {
  bool builtIn = false;
  std::optional<ExporterConfig> exporterConfig;

  static data::FieldTable Fields();
};

}  // namespace quarx::apps::v1alpha1
