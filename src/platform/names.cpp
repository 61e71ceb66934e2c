/*
 * Turns add-ons into the names of their releases, and these into label selectors.
 */
#include "src/platform/names.h"

#include "src/util/names.h"
#include "src/util/selectors.h"

namespace quarx::platform {

using extensions::v1alpha1::Addon;

Strings ReleaseNames(const std::vector<Addon>& addons) {
  Strings names = {kReleaseName};
  for (const Addon& addon : addons) names.push_back(util::BuildAddonReleaseName(addon.metadata.name));
  return names;
}

Strings BuildResourceLabelSelectors(const std::vector<Addon>& addons) {
  // This chart names its release in another label than all the others.
  const std::string prometheus = util::BuildAddonReleaseName("prometheus");
  Strings releases = ReleaseNames(addons);
  // The count of erased names tells whether the add-on was there. With etcd and prometheus, the
  // first selector covers the releases of the platform and etcd, the second that of prometheus
  // alone.
  const bool has_prometheus = std::erase(releases, prometheus) > 0;

  Strings selectors = {util::BuildLabelSelectorByNames("", releases)};
  if (has_prometheus) selectors.push_back(util::BuildLabelSelectors("", "release", {prometheus}));
  return selectors;
}

}  // namespace quarx::platform
