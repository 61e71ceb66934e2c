/*
 * Turns an add-on's install settings into chart values, and chart values into command-line
 * arguments for Helm. BuildMergedValues starts from the chart's own install values and has
 * AddSettings append "path=value" entries, first for the main workload and then for the extras
 * that have a mapping. BuildContainerArgs takes such a set of values and adds it to a container's
 * arguments after the install options. The references to config maps and secrets pass through the
 * merge unchanged and yield no arguments here.
 */
#include "src/apis/extensions/v1alpha1/helm_install.h"

#include <fmt/core.h>

#include "lib/data/record_fields.h"

namespace quarx::extensions::v1alpha1 {
namespace {

template <class T>
void AddValue(Strings& values, std::string_view path, const T& value) {
  // An empty path means that the chart has no place for the setting; without the test the entry
  // would read "=value".
  if (!path.empty()) values.push_back(fmt::format("{}={}", path, value));
}

void AddResources(Strings& values, const ResourceRequirements& resources,
                  const ResourceMappingItem& mapping) {
  const auto add = [&values](const kube::ResourceList& list, std::string_view name, std::string_view path) {
    if (const auto found = list.find(name); found != list.end()) {
      AddValue(values, path, found->second.String());
    }
  };
  // Each Has...Mapping test also guards the access to the optional cpu or memory behind it. A
  // resource that is mapped but absent from the settings adds nothing, and storage is looked up
  // among the requests only.
  if (mapping.HasCPUReqMapping()) add(resources.requests, kube::kResourceCpu, mapping.cpu->requests);
  if (mapping.HasMemReqMapping()) add(resources.requests, kube::kResourceMemory, mapping.memory->requests);
  if (mapping.HasStorageMapping()) add(resources.requests, kube::kResourceStorage, mapping.storage);
  if (mapping.HasCPULimMapping()) add(resources.limits, kube::kResourceCpu, mapping.cpu->limits);
  if (mapping.HasMemLimMapping()) add(resources.limits, kube::kResourceMemory, mapping.memory->limits);
}

void AddSettings(HelmInstallValues& values, const AddonInstallSpecItem& settings,
                 const HelmValuesMappingItem& mapping) {
  const HelmValueMapType& paths = mapping.valueMap;
  // Zero is a real setting and is passed on, as in "replicaCount=0" for a path of that name; a
  // negative count is dropped.
  if (settings.replicas && *settings.replicas >= 0) {
    AddValue(values.setValues, paths.replicaCount, *settings.replicas);
  }
  if (!settings.storageClass.empty()) {
    // Helm reads the bare word null as a null value, not as text.
    AddValue(values.setValues, paths.storageClass,
             settings.storageClass == "-" ? "null" : settings.storageClass);
  }
  if (!settings.tolerations.empty()) {
    // JSON text holds commas, at which --set would split it, so it goes to the list meant for
    // --set-json.
    AddValue(values.setJSONValues, mapping.jsonMap.tolerations, settings.tolerations);
  }
  if (mapping.resources) AddResources(values.setValues, settings.resources, *mapping.resources);
  if (settings.persistentVolumeEnabled) {
    AddValue(values.setValues, paths.persistentVolumeEnabled, *settings.persistentVolumeEnabled);
  }
}

}  // namespace

FIELDS(DataObjectKeySelector, ALWAYS(name), ALWAYS(key))

FIELDS(HelmInstallValues, NOT_EMPTY(urls), NOT_EMPTY(configMapRefs), NOT_EMPTY(secretRefs),
       NOT_EMPTY(setValues), NOT_EMPTY(setJSONValues))

FIELDS(HelmValueMapType, NOT_EMPTY(replicaCount), NOT_EMPTY(persistentVolumeEnabled), NOT_EMPTY(storageClass))

FIELDS(HelmJSONValueMapType, NOT_EMPTY(tolerations))

FIELDS(ResourceReqLimItem, NOT_EMPTY(requests), NOT_EMPTY(limits))

FIELDS(ResourceMappingItem, NOT_EMPTY(storage), WHEN_SET(cpu), WHEN_SET(memory))

FIELDS(HelmValuesMappingItem, ALWAYS(valueMap), ALWAYS(jsonMap), WHEN_SET(resources))

FIELDS(HelmValuesMappingExtraItem, INLINE_BASE(HelmValuesMappingItem), ALWAYS(name))

FIELDS(HelmValuesMapping, INLINE_BASE(HelmValuesMappingItem), NOT_EMPTY(extras))

FIELDS(HelmTypeInstallSpec, ALWAYS(chartLocationURL), NOT_EMPTY(installOptions), ALWAYS(installValues),
       ALWAYS(valuesMapping), NOT_EMPTY(chartsImage), NOT_EMPTY(chartsPathInImage))

void HelmTypeInstallSpec::BuildContainerArgs(kube::Container& container,
                                             const HelmInstallValues& values) const {
  Strings& args = container.args;
  for (const auto& [name, value] : installOptions) {
    args.push_back("--" + name);
    // Name and value are separate arguments: an option "timeout" with the value "10m" adds
    // "--timeout" and then "10m".
    if (!value.empty()) args.push_back(value);
  }
  for (const std::string& url : values.urls) args.insert(args.end(), {"--values", url});
  // All plain values share one --set, joined by commas, while each JSON entry below gets a flag of
  // its own.
  if (!values.setValues.empty()) args.insert(args.end(), {"--set", Join(values.setValues, ",")});
  for (const std::string& entry : values.setJSONValues) args.insert(args.end(), {"--set-json", entry});
}

HelmInstallValues BuildMergedValues(const std::optional<HelmTypeInstallSpec>& helm,
                                    const std::optional<AddonInstallSpec>& install) {
  if (!helm) return {};
  HelmInstallValues values = helm->installValues;
  if (!install) return values;
  // Appended after the chart's own values, because Helm lets the later of two --set entries for
  // one path win.
  AddSettings(values, *install, helm->valuesMapping);
  for (const AddonInstallExtraItem& extra : install->extras) {
    // Extras are paired with their mapping by name; one without a mapping is skipped without an
    // error.
    if (const auto* mapping = FindByName(helm->valuesMapping.extras, extra.name)) {
      AddSettings(values, extra, *mapping);
    }
  }
  return values;
}

}  // namespace quarx::extensions::v1alpha1
