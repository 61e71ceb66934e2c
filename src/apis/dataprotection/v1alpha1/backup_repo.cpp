/*
 * Defines the field tables of backup repositories and reads the annotation that asks for a
 * repository to be the default. IsMarkedDefault looks at the metadata alone, so it can differ from
 * status.isDefault. An empty accessMethod is a valid state, which AccessByMount counts as
 * mounting.
 */
#include "src/apis/dataprotection/v1alpha1/backup_repo.h"

#include "lib/data/record_fields.h"
#include "src/types/labels.h"

namespace quarx::dataprotection::v1alpha1 {

FIELDS(BackupRepoSpec, ALWAYS(storageProviderRef), NOT_EMPTY(accessMethod), ALWAYS(volumeCapacity),
       ALWAYS(pvReclaimPolicy), NOT_EMPTY(config), WHEN_SET(credential), NOT_EMPTY(pathPrefix))

FIELDS(BackupRepoStatus, NOT_EMPTY(phase), NOT_EMPTY(conditions), NOT_EMPTY(observedGeneration),
       WHEN_SET(generatedCSIDriverSecret), NOT_EMPTY(generatedStorageClassName), NOT_EMPTY(backupPVCName),
       NOT_EMPTY(toolConfigSecretName), NOT_EMPTY(isDefault))

FIELDS(BackupRepo, INLINE_BASE(kube::ApiObject), ALWAYS(spec), ALWAYS(status))

bool BackupRepo::IsMarkedDefault() const {
  // Other spellings, such as "True", do not count as a mark.
  return ValueOf(metadata.annotations, types::kDefaultBackupRepoAnnotation) == "true";
}

}  // namespace quarx::dataprotection::v1alpha1
