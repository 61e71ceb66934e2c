// The settings with which an add-on is installed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lib/kube/quantity.h"
#include "src/apis/extensions/v1alpha1/selector.h"

namespace quarx::extensions::v1alpha1 {

struct ResourceRequirements {
  kube::ResourceList limits;
  kube::ResourceList requests;

  static data::FieldTable Fields();
};

// The settings of one workload.
struct AddonInstallSpecItem {
  std::optional<int32_t> replicas;
  std::optional<bool> persistentVolumeEnabled;
  // "-" means none.
  std::string storageClass;
  // JSON text.
  std::string tolerations;
  ResourceRequirements resources;

  // Resource limits do not count.
  bool IsEmpty() const;

  static data::FieldTable Fields();
};

struct AddonInstallExtraItem : AddonInstallSpecItem {
  std::string name;

  static data::FieldTable Fields();
};

// The settings of the main workload, and those of further ones.
struct AddonInstallSpec : AddonInstallSpecItem {
  bool enabled = false;
  std::vector<AddonInstallExtraItem> extras;

  static data::FieldTable Fields();
};

// An add-on without install settings is disabled and sets nothing.
inline bool GetEnabled(const std::optional<AddonInstallSpec>& install) { return install && install->enabled; }
inline bool IsDisabled(const std::optional<AddonInstallSpec>& install) { return !GetEnabled(install); }
bool HasSetValues(const std::optional<AddonInstallSpec>& install);

// Applies where all its selectors match.
struct AddonDefaultInstallSpecItem : AddonInstallSpec {
  std::vector<SelectorRequirement> selectors;

  Strings GetSelectorsStrings() const { return BuildSelectorStrings(selectors); }

  static data::FieldTable Fields();
};

struct InstallableSpec {
  std::vector<SelectorRequirement> selectors;
  bool autoInstall = false;

  Strings GetSelectorsStrings() const { return BuildSelectorStrings(selectors); }

  static data::FieldTable Fields();
};

}  // namespace quarx::extensions::v1alpha1
