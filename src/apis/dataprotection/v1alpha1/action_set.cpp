/*
 * Defines the field tables of an action set, from single job and exec actions up to the object
 * with its spec and status. INLINE_BASE follows the inheritance of the structs: a backup data
 * action has syncProgress beside the job fields, which in turn take in image and command. A new
 * struct member also needs an entry here, in the table of the struct that declares it.
 */
#include "src/apis/dataprotection/v1alpha1/action_set.h"

#include "lib/data/record_fields.h"

namespace quarx::dataprotection::v1alpha1 {

FIELDS(ActionSetParametersSchema, NOT_EMPTY(openAPIV3Schema))

FIELDS(BaseJobActionSpec, ALWAYS(image), ALWAYS(command))

FIELDS(JobActionSpec, INLINE_BASE(BaseJobActionSpec), WHEN_SET(runOnTargetPodNode), NOT_EMPTY(onError))

FIELDS(ExecActionSpec, NOT_EMPTY(container), ALWAYS(command), NOT_EMPTY(onError), ALWAYS(timeout))

FIELDS(ActionSpec, WHEN_SET(exec), WHEN_SET(job))

FIELDS(SyncProgress, WHEN_SET(enabled), WHEN_SET(intervalSeconds))

FIELDS(BackupDataActionSpec, INLINE_BASE(JobActionSpec), WHEN_SET(syncProgress))

FIELDS(BackupActionSpec, WHEN_SET(backupData), NOT_EMPTY(preBackup), NOT_EMPTY(postBackup),
       WHEN_SET(preDelete), NOT_EMPTY(withParameters))

FIELDS(RestoreActionSpec, WHEN_SET(prepareData), NOT_EMPTY(postReady), WHEN_SET(baseBackupRequired),
       NOT_EMPTY(withParameters))

FIELDS(ActionSetSpec, ALWAYS(backupType), WHEN_SET(parametersSchema), NOT_EMPTY(env), NOT_EMPTY(envFrom),
       WHEN_SET(backup), WHEN_SET(restore))

FIELDS(ActionSetStatus, NOT_EMPTY(phase), NOT_EMPTY(message), NOT_EMPTY(observedGeneration))

FIELDS(ActionSet, INLINE_BASE(kube::ApiObject), ALWAYS(spec), ALWAYS(status))

}  // namespace quarx::dataprotection::v1alpha1
