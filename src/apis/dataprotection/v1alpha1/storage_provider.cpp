/*
 * Defines the field tables of the storage provider records, in which each entry names a member and
 * marks it as kept always, when not empty or when set.
 */
#include "src/apis/dataprotection/v1alpha1/storage_provider.h"

#include "lib/data/record_fields.h"

namespace quarx::dataprotection::v1alpha1 {

FIELDS(ParametersSchema, NOT_EMPTY(openAPIV3Schema), NOT_EMPTY(credentialFields))

FIELDS(StorageProviderSpec, NOT_EMPTY(csiDriverName), NOT_EMPTY(csiDriverSecretTemplate),
       NOT_EMPTY(storageClassTemplate), NOT_EMPTY(persistentVolumeClaimTemplate),
       NOT_EMPTY(toolConfigTemplate), WHEN_SET(parametersSchema))

FIELDS(StorageProviderStatus, NOT_EMPTY(phase), NOT_EMPTY(conditions))

FIELDS(StorageProvider, INLINE_BASE(kube::ApiObject), ALWAYS(spec), ALWAYS(status))

}  // namespace quarx::dataprotection::v1alpha1
