/*
 * Defines the field tables of the add-on records and two queries that leave the add-on unchanged:
 * its default install values in sorted order, and the names of the extras in its Helm mapping.
 */
#include "src/apis/extensions/v1alpha1/addon.h"

#include <algorithm>

#include "lib/data/record_fields.h"

namespace quarx::extensions::v1alpha1 {

FIELDS(CliPlugin, ALWAYS(name), ALWAYS(indexRepository), NOT_EMPTY(description))

FIELDS(AddonSpec, NOT_EMPTY(description), ALWAYS(type), NOT_EMPTY(version), NOT_EMPTY(provider),
       WHEN_SET(helm), ALWAYS(defaultInstallValues), WHEN_SET(install), WHEN_SET(installable),
       NOT_EMPTY(cliPlugins))

FIELDS(AddonStatus, NOT_EMPTY(phase), NOT_EMPTY(conditions), NOT_EMPTY(observedGeneration))

FIELDS(Addon, INLINE_BASE(kube::ApiObject), ALWAYS(spec), ALWAYS(status))

std::vector<AddonDefaultInstallSpecItem> AddonSpec::GetSortedDefaultInstallValues() const {
  std::vector<AddonDefaultInstallSpecItem> items = defaultInstallValues;
  // Sorts a copy: of a, b, c and d, where b and d have selectors, the result is b, d, a, c.
  std::ranges::stable_partition(items, [](const auto& item) { return !item.selectors.empty(); });
  return items;
}

Strings Addon::GetExtraNames() const {
  // The type is plain text and helm is optional, so the one does not guarantee the other.
  if (spec.type != kAddonTypeHelm || !spec.helm) return {};
  Strings names;
  for (const HelmValuesMappingExtraItem& extra : spec.helm->valuesMapping.extras) names.push_back(extra.name);
  return names;
}

}  // namespace quarx::extensions::v1alpha1
