/*
 * Defines the field tables of the install settings and tells whether any setting is present.
 * HasSetValues applies IsEmpty to the main workload and to each extra, so one filled-in extra is
 * enough.
 */
#include "src/apis/extensions/v1alpha1/install_spec.h"

#include <algorithm>

#include "lib/data/record_fields.h"

namespace quarx::extensions::v1alpha1 {

FIELDS(ResourceRequirements, NOT_EMPTY(limits), NOT_EMPTY(requests))

FIELDS(AddonInstallSpecItem, WHEN_SET(replicas), WHEN_SET(persistentVolumeEnabled), NOT_EMPTY(storageClass),
       NOT_EMPTY(tolerations), ALWAYS(resources))

FIELDS(AddonInstallExtraItem, INLINE_BASE(AddonInstallSpecItem), ALWAYS(name))

FIELDS(AddonInstallSpec, INLINE_BASE(AddonInstallSpecItem), NOT_EMPTY(enabled), NOT_EMPTY(extras))

FIELDS(AddonDefaultInstallSpecItem, INLINE_BASE(AddonInstallSpec), NOT_EMPTY(selectors))

FIELDS(InstallableSpec, NOT_EMPTY(selectors), ALWAYS(autoInstall))

bool AddonInstallSpecItem::IsEmpty() const {
  // The optionals are tested for presence, not value: zero replicas or a false
  // persistentVolumeEnabled counts as set.
  return !replicas && !persistentVolumeEnabled && storageClass.empty() && tolerations.empty() &&
         resources.requests.empty();
}

bool HasSetValues(const std::optional<AddonInstallSpec>& install) {
  // The enabled flag plays no part, so an add-on that is merely enabled has no set values.
  return install &&
         !(install->IsEmpty() && std::ranges::all_of(install->extras, &AddonInstallSpecItem::IsEmpty));
}

}  // namespace quarx::extensions::v1alpha1
