#include "src/apis/apps/v1alpha1/volume_claim.h"

#include "lib/data/record_fields.h"

namespace quarx::apps::v1alpha1 {

FIELDS(PersistentVolumeClaimSpec, NOT_EMPTY(accessModes), ALWAYS(resources), WHEN_SET(storageClassName),
       WHEN_SET(volumeMode))

FIELDS(ClusterComponentVolumeClaimTemplate, ALWAYS(name), NOT_EMPTY(labels), NOT_EMPTY(annotations),
       ALWAYS(spec))

kube::PersistentVolumeClaimSpec PersistentVolumeClaimSpec::ToV1PersistentVolumeClaimSpec(
    std::string_view default_storage_class) const {
  kube::PersistentVolumeClaimSpec spec;
  spec.accessModes = accessModes;
  spec.resources = resources;
  spec.volumeMode = volumeMode;
  if (storageClassName && !storageClassName->empty()) {
    spec.storageClassName = storageClassName;
  } else if (!default_storage_class.empty()) {
    spec.storageClassName = default_storage_class;
  }
  return spec;
}

}  // namespace quarx::apps::v1alpha1
