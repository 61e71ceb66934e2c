// An installable package of the platform, such as a database engine, delivered as a Helm chart.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lib/kube/meta.h"
#include "src/apis/extensions/v1alpha1/helm_install.h"
#include "src/apis/extensions/v1alpha1/install_spec.h"
#include "src/types/resources.h"

namespace quarx::extensions::v1alpha1 {

inline constexpr char kAddonTypeHelm[] = "Helm";

inline constexpr char kAddonPhaseEnabled[] = "Enabled";
inline constexpr char kAddonPhaseDisabled[] = "Disabled";
inline constexpr char kAddonPhaseEnabling[] = "Enabling";
inline constexpr char kAddonPhaseDisabling[] = "Disabling";
inline constexpr char kAddonPhaseFailed[] = "Failed";

struct CliPlugin {
  std::string name;
  std::string indexRepository;
  std::string description;

  static data::FieldTable Fields();
};

struct AddonSpec {
  std::string description;
  std::string type;
  std::string version;
  std::string provider;
  std::optional<HelmTypeInstallSpec> helm;
  data::NullableList<AddonDefaultInstallSpecItem> defaultInstallValues;
  // The settings in force.
  std::optional<AddonInstallSpec> install;
  std::optional<InstallableSpec> installable;
  std::vector<CliPlugin> cliPlugins;

  // Those with selectors come first; otherwise the order is kept.
  std::vector<AddonDefaultInstallSpecItem> GetSortedDefaultInstallValues() const;

  static data::FieldTable Fields();
};

struct AddonStatus {
  std::string phase;
  std::vector<kube::Condition> conditions;
  int64_t observedGeneration = 0;

  static data::FieldTable Fields();
};

struct Addon : kube::ApiObject {
  static constexpr const kube::Resource& kResource = types::kAddons;

  AddonSpec spec;
  AddonStatus status;

  // The further workloads whose settings the chart can take.
  Strings GetExtraNames() const;

  static data::FieldTable Fields();
};

}  // namespace quarx::extensions::v1alpha1
