/*
 * Defines the field tables of backup policy templates. The records for container ports, target
 * volumes and runtime settings are shared with backup methods, and SchedulePolicy with backup
 * schedules, so a change to their tables alters templates too. In BackupMethodTPL the target is
 * optional yet marked ALWAYS, whereas BackupMethod marks its target WHEN_SET.
 */
#include "src/apis/dataprotection/v1alpha1/backup_policy_template.h"

#include "lib/data/record_fields.h"

namespace quarx::dataprotection::v1alpha1 {

FIELDS(TargetInstance, ALWAYS(role), NOT_EMPTY(fallbackRole), NOT_EMPTY(account), NOT_EMPTY(strategy),
       NOT_EMPTY(useParentSelectedPods), WHEN_SET(containerPort))

FIELDS(VersionMapping, ALWAYS(serviceVersions), ALWAYS(mappedValue))

FIELDS(ValueFrom, NOT_EMPTY(versionMapping))

FIELDS(EnvVar, ALWAYS(name), WHEN_SET(value), WHEN_SET(valueFrom))

FIELDS(BackupMethodTPL, ALWAYS(name), NOT_EMPTY(compatibleMethod), WHEN_SET(snapshotVolumes),
       NOT_EMPTY(actionSetName), WHEN_SET(targetVolumes), NOT_EMPTY(env), WHEN_SET(runtimeSettings),
       ALWAYS(target))

FIELDS(BackupPolicyTemplateSpec, NOT_EMPTY(serviceKind), NOT_EMPTY(compDefs), ALWAYS(target),
       NOT_EMPTY(schedules), ALWAYS(backupMethods), WHEN_SET(backoffLimit), NOT_EMPTY(retentionPolicy))

FIELDS(BackupPolicyTemplateStatus, NOT_EMPTY(observedGeneration), NOT_EMPTY(phase), NOT_EMPTY(message))

FIELDS(BackupPolicyTemplate, INLINE_BASE(kube::ApiObject), ALWAYS(spec), ALWAYS(status))

}  // namespace quarx::dataprotection::v1alpha1
