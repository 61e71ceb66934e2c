// How a running engine is made to apply changed parameters.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "lib/kube/meta.h"

namespace quarx::apps::v1beta1 {

struct ScriptConfig {
  std::string scriptConfigMapRef;
  // The trailing underscore is needed because namespace is a C++ keyword.
  std::string namespace_;

  // Compares both strings, so the same map name in another namespace is a different script. A
  // member added here joins the comparison by itself. TPLScriptTrigger inherits this operator, and
  // comparing two of those does not look at sync.
  bool operator==(const ScriptConfig&) const = default;

  static data::FieldTable Fields();
};

struct ToolConfig {
  std::string name;
  // Has three states: absent, false and true. AsSidecarContainerImage folds the first two into
  // false.
  std::optional<bool> asContainerImage;
  std::string image;
  Strings command;

  bool AsSidecarContainerImage() const { return asContainerImage.value_or(false); }

  static data::FieldTable Fields();
};

struct ToolsSetup {
  std::string mountPoint;
  std::vector<ToolConfig> toolConfigs;

  static data::FieldTable Fields();
};

struct UnixSignalTrigger {
  std::string signal;
  std::string processName;

  static data::FieldTable Fields();
};

struct ShellTrigger {
  // Nullable and marked ALWAYS in the table, unlike the plain command list of ToolConfig, which is
  // NOT_EMPTY.
  data::NullableList<std::string> command;
  std::optional<bool> sync;
  std::optional<bool> batchReload;
  std::string batchParamsFormatterTemplate;
  std::optional<ToolsSetup> toolsSetup;
  std::optional<ScriptConfig> scriptConfig;

  static data::FieldTable Fields();
};

// Inherits the two strings so that they stand beside sync in one record; ShellTrigger instead
// nests a ScriptConfig as an optional member.
struct TPLScriptTrigger : ScriptConfig {
  std::optional<bool> sync;

  static data::FieldTable Fields();
};

struct AutoTrigger {
  std::string processName;

  static data::FieldTable Fields();
};

// The triggers are independent optionals: none, one or several can be set, so test each before
// looking into it.
struct ReloadAction {
  std::optional<UnixSignalTrigger> unixSignalTrigger;
  std::optional<ShellTrigger> shellTrigger;
  std::optional<TPLScriptTrigger> tplScriptTrigger;
  std::optional<AutoTrigger> autoTrigger;
  std::optional<kube::LabelSelector> targetPodSelector;

  static data::FieldTable Fields();
};

struct DownwardAPIChangeTriggeredAction {
  std::string name;
  std::string mountPoint;
  // Each a Kubernetes DownwardAPIVolumeFile.
  data::NullableList<Value> items;
  Strings command;
  std::optional<ScriptConfig> scriptConfig;

  static data::FieldTable Fields();
};

}  // namespace quarx::apps::v1beta1
