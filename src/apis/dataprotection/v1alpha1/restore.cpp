/*
 * Defines the field tables of a restore, from its smallest parts up to the object itself.
 * RestoreSpec splits the work in two, with prepareDataConfig for volumes and claims and
 * readyConfig for jobs, commands and the probe, and RestoreStatusActions keeps a list for each
 * side. RestoreVolumeClaim places the fields of VolumeConfig beside its own, whereas dataSourceRef
 * nests them, so a new VolumeConfig field shows up in both. Records held by value, such as
 * schedulingSpec and actions, stand under ALWAYS even when everything inside them is empty.
 */
#include "src/apis/dataprotection/v1alpha1/restore.h"

#include "lib/data/record_fields.h"

namespace quarx::dataprotection::v1alpha1 {

FIELDS(BackupRef, ALWAYS(name), ALWAYS(namespace_), NOT_EMPTY(sourceTargetName))

FIELDS(IncludeResource, ALWAYS(groupResource), ALWAYS(labelSelector))

FIELDS(RestoreKubeResources, NOT_EMPTY(included))

FIELDS(SourceOfOneToMany, ALWAYS(targetPodName))

FIELDS(RequiredPolicyForAllPodSelection, ALWAYS(dataRestorePolicy), WHEN_SET(sourceOfOneToMany))

FIELDS(VolumeConfig, NOT_EMPTY(volumeSource), NOT_EMPTY(mountPath))

FIELDS(RestoreVolumeClaim, ALWAYS(metadata), ALWAYS(volumeClaimSpec), INLINE_BASE(VolumeConfig))

FIELDS(RestoreVolumeClaimsTemplate, ALWAYS(templates), ALWAYS(replicas), NOT_EMPTY(startingIndex))

FIELDS(SchedulingSpec, NOT_EMPTY(tolerations), NOT_EMPTY(nodeSelector), NOT_EMPTY(nodeName),
       WHEN_SET(affinity), NOT_EMPTY(topologySpreadConstraints), NOT_EMPTY(schedulerName))

FIELDS(PrepareDataConfig, WHEN_SET(requiredPolicyForAllPodSelection), WHEN_SET(dataSourceRef),
       NOT_EMPTY(volumeClaims), WHEN_SET(volumeClaimsTemplate), ALWAYS(volumeClaimRestorePolicy),
       ALWAYS(schedulingSpec))

FIELDS(JobActionTarget, ALWAYS(podSelector), NOT_EMPTY(volumeMounts))

FIELDS(JobAction, WHEN_SET(requiredPolicyForAllPodSelection), ALWAYS(target))

FIELDS(ExecActionTarget, ALWAYS(podSelector))

FIELDS(ExecAction, ALWAYS(target))

FIELDS(ReadinessProbeExecAction, ALWAYS(image), ALWAYS(command))

FIELDS(ReadinessProbe, NOT_EMPTY(initialDelaySeconds), ALWAYS(timeoutSeconds), ALWAYS(periodSeconds),
       ALWAYS(exec))

FIELDS(ReadyConfig, WHEN_SET(jobAction), WHEN_SET(execAction), WHEN_SET(connectionCredential),
       WHEN_SET(readinessProbe))

FIELDS(RestoreSpec, ALWAYS(backup), NOT_EMPTY(restoreTime), WHEN_SET(resources), WHEN_SET(prepareDataConfig),
       NOT_EMPTY(serviceAccountName), WHEN_SET(readyConfig), NOT_EMPTY(env), ALWAYS(containerResources),
       WHEN_SET(backoffLimit), NOT_EMPTY(parameters))

FIELDS(RestoreStatusAction, ALWAYS(name), ALWAYS(backupName), ALWAYS(objectKey), NOT_EMPTY(message),
       NOT_EMPTY(status), ALWAYS(startTime), ALWAYS(endTime))

FIELDS(RestoreStatusActions, NOT_EMPTY(prepareData), NOT_EMPTY(postReady))

FIELDS(RestoreStatus, NOT_EMPTY(phase), WHEN_SET(startTimestamp), WHEN_SET(completionTimestamp),
       WHEN_SET(duration), ALWAYS(actions), NOT_EMPTY(conditions))

FIELDS(Restore, INLINE_BASE(kube::ApiObject), ALWAYS(spec), ALWAYS(status))

}  // namespace quarx::dataprotection::v1alpha1
