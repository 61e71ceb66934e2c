/*
 * Defines the field tables of backup schedules. SchedulePolicy is nested in backup policy
 * templates as well, so its table governs both kinds of object. Its name stands under NOT_EMPTY,
 * while backupMethod, to which GetScheduleName falls back, stands under ALWAYS.
 */
#include "src/apis/dataprotection/v1alpha1/backup_schedule.h"

#include "lib/data/record_fields.h"

namespace quarx::dataprotection::v1alpha1 {

FIELDS(SchedulePolicy, WHEN_SET(enabled), NOT_EMPTY(name), ALWAYS(backupMethod), ALWAYS(cronExpression),
       NOT_EMPTY(retentionPeriod), NOT_EMPTY(parameters))

FIELDS(BackupScheduleSpec, ALWAYS(backupPolicyName), WHEN_SET(startingDeadlineMinutes), ALWAYS(schedules))

FIELDS(ScheduleStatus, NOT_EMPTY(phase), NOT_EMPTY(failureReason), WHEN_SET(lastScheduleTime),
       WHEN_SET(lastSuccessfulTime))

FIELDS(BackupScheduleStatus, NOT_EMPTY(phase), NOT_EMPTY(observedGeneration), NOT_EMPTY(failureReason),
       NOT_EMPTY(schedules))

FIELDS(BackupSchedule, INLINE_BASE(kube::ApiObject), ALWAYS(spec), ALWAYS(status))

}  // namespace quarx::dataprotection::v1alpha1
