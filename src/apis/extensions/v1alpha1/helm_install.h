// An add-on's chart, and how its install settings become values of that chart. The texts in the mapping
// records are paths of chart values; a setting whose path is empty is not passed on.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "lib/kube/container.h"
#include "src/apis/extensions/v1alpha1/install_spec.h"

namespace quarx::extensions::v1alpha1 {

// By name, without the dashes; an empty value is a bare flag.
using HelmInstallOptions = StringMap;

struct DataObjectKeySelector {
  std::string name;
  std::string key;

  static data::FieldTable Fields();
};

struct HelmInstallValues {
  Strings urls;
  std::vector<DataObjectKeySelector> configMapRefs;
  std::vector<DataObjectKeySelector> secretRefs;
  Strings setValues;
  Strings setJSONValues;

  static data::FieldTable Fields();
};

struct HelmValueMapType {
  std::string replicaCount;
  std::string persistentVolumeEnabled;
  std::string storageClass;

  static data::FieldTable Fields();
};

struct HelmJSONValueMapType {
  std::string tolerations;

  static data::FieldTable Fields();
};

struct ResourceReqLimItem {
  std::string requests;
  std::string limits;

  static data::FieldTable Fields();
};

struct ResourceMappingItem {
  std::string storage;
  std::optional<ResourceReqLimItem> cpu;
  std::optional<ResourceReqLimItem> memory;

  bool HasStorageMapping() const { return !storage.empty(); }
  bool HasCPUReqMapping() const { return cpu && !cpu->requests.empty(); }
  bool HasCPULimMapping() const { return cpu && !cpu->limits.empty(); }
  bool HasMemReqMapping() const { return memory && !memory->requests.empty(); }
  bool HasMemLimMapping() const { return memory && !memory->limits.empty(); }

  static data::FieldTable Fields();
};

struct HelmValuesMappingItem {
  HelmValueMapType valueMap;
  HelmJSONValueMapType jsonMap;
  std::optional<ResourceMappingItem> resources;

  static data::FieldTable Fields();
};

struct HelmValuesMappingExtraItem : HelmValuesMappingItem {
  std::string name;

  static data::FieldTable Fields();
};

// The mapping of the main workload, and those of further ones.
struct HelmValuesMapping : HelmValuesMappingItem {
  std::vector<HelmValuesMappingExtraItem> extras;

  static data::FieldTable Fields();
};

struct HelmTypeInstallSpec {
  std::string chartLocationURL;
  HelmInstallOptions installOptions;
  HelmInstallValues installValues;
  HelmValuesMapping valuesMapping;
  std::string chartsImage;
  std::string chartsPathInImage;

  // Appends the arguments of Helm to those of the container that runs it.
  void BuildContainerArgs(kube::Container& container, const HelmInstallValues& values) const;

  static data::FieldTable Fields();
};

// The chart's own install values, followed by the settings under their mapped paths.
HelmInstallValues BuildMergedValues(const std::optional<HelmTypeInstallSpec>& helm,
                                    const std::optional<AddonInstallSpec>& install);

}  // namespace quarx::extensions::v1alpha1
