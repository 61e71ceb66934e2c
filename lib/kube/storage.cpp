/*
 * Builds the field tables that the storage records declare as Fields(), one FIELDS list for each
 * record. A list names the record's members, each with a rule, and closes with OTHER_KEYS. The
 * std::optional members go under WHEN_SET, the others under ALWAYS or NOT_EMPTY. Records derived
 * from ApiObject put INLINE_BASE first, ahead of their own members.
 */
#include "lib/kube/storage.h"

#include "lib/data/record_fields.h"

namespace quarx::kube {

FIELDS(VolumeResourceRequirements, NOT_EMPTY(limits), NOT_EMPTY(requests), OTHER_KEYS(other_keys))

FIELDS(PersistentVolumeClaimSpec, NOT_EMPTY(accessModes), ALWAYS(resources), NOT_EMPTY(volumeName),
       WHEN_SET(storageClassName), WHEN_SET(volumeMode), OTHER_KEYS(other_keys))

FIELDS(PersistentVolumeClaimTemplate, ALWAYS(metadata), ALWAYS(spec), OTHER_KEYS(other_keys))

FIELDS(PersistentVolumeClaimStatus, NOT_EMPTY(phase), NOT_EMPTY(accessModes), NOT_EMPTY(capacity),
       OTHER_KEYS(other_keys))

FIELDS(PersistentVolumeClaim, INLINE_BASE(ApiObject), ALWAYS(spec), ALWAYS(status), OTHER_KEYS(other_keys))

FIELDS(PersistentVolumeSpec, NOT_EMPTY(capacity), WHEN_SET(claimRef),
       NOT_EMPTY(persistentVolumeReclaimPolicy), NOT_EMPTY(storageClassName), OTHER_KEYS(other_keys))

FIELDS(PersistentVolume, INLINE_BASE(ApiObject), ALWAYS(spec), OTHER_KEYS(other_keys))

FIELDS(StorageClass, INLINE_BASE(ApiObject), ALWAYS(provisioner), NOT_EMPTY(parameters),
       WHEN_SET(reclaimPolicy), WHEN_SET(allowVolumeExpansion), OTHER_KEYS(other_keys))

}  // namespace quarx::kube
