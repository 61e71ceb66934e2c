/*
 * Defines the field tables of a backup and works out the span of time it covers. The getters read
 * the status alone: they prefer the recorded timeRange and fall back, one end at a time, to the
 * timestamps of the run. BackupStatusTarget takes in the fields of BackupTarget, so a change to
 * that table reaches the backup status as well.
 */
#include "src/apis/dataprotection/v1alpha1/backup.h"

#include "lib/data/record_fields.h"

namespace quarx::dataprotection::v1alpha1 {

FIELDS(BackupSpec, ALWAYS(backupPolicyName), ALWAYS(backupMethod), NOT_EMPTY(deletionPolicy),
       NOT_EMPTY(retentionPeriod), NOT_EMPTY(parentBackupName), NOT_EMPTY(parameters))

FIELDS(BackupTimeRange, NOT_EMPTY(timeZone), WHEN_SET(start), WHEN_SET(end))

FIELDS(BackupStatusTarget, INLINE_BASE(BackupTarget), NOT_EMPTY(selectedTargetPods))

FIELDS(VolumeSnapshotStatus, NOT_EMPTY(name), NOT_EMPTY(contentName), NOT_EMPTY(volumeName), NOT_EMPTY(size),
       NOT_EMPTY(targetName))

FIELDS(ActionStatus, NOT_EMPTY(name), NOT_EMPTY(targetPodName), NOT_EMPTY(phase), WHEN_SET(startTimestamp),
       WHEN_SET(completionTimestamp), NOT_EMPTY(failureReason), NOT_EMPTY(actionType),
       WHEN_SET(availableReplicas), WHEN_SET(objectRef), NOT_EMPTY(totalSize), WHEN_SET(timeRange),
       NOT_EMPTY(volumeSnapshots))

FIELDS(BackupStatus, NOT_EMPTY(formatVersion), NOT_EMPTY(phase), WHEN_SET(expiration),
       WHEN_SET(startTimestamp), WHEN_SET(completionTimestamp), WHEN_SET(duration), NOT_EMPTY(totalSize),
       NOT_EMPTY(failureReason), NOT_EMPTY(backupRepoName), NOT_EMPTY(path), NOT_EMPTY(kopiaRepoPath),
       NOT_EMPTY(persistentVolumeClaimName), WHEN_SET(timeRange), WHEN_SET(target), NOT_EMPTY(targets),
       WHEN_SET(backupMethod), WHEN_SET(encryptionConfig), NOT_EMPTY(actions), NOT_EMPTY(volumeSnapshots),
       NOT_EMPTY(parentBackupName), NOT_EMPTY(baseBackupName), NOT_EMPTY(extras))

FIELDS(Backup, INLINE_BASE(kube::ApiObject), ALWAYS(spec), ALWAYS(status))

std::optional<kube::Timestamp> Backup::GetStartTime() const {
  // The range is tested before its start, since either may be unset. Given a range with only an
  // end of 12:00 and a run from 10:00 to 12:05, this returns 10:00 and GetEndTime returns 12:00.
  return status.timeRange && status.timeRange->start ? status.timeRange->start : status.startTimestamp;
}

std::optional<kube::Timestamp> Backup::GetEndTime() const {
  // Chosen independently of the start, so the two ends may come from different sources. With
  // neither a range end nor a completion timestamp the result is nullopt, which callers must
  // expect.
  return status.timeRange && status.timeRange->end ? status.timeRange->end : status.completionTimestamp;
}

// Empty both when there is no range and when the range names no zone.
std::string Backup::GetTimeZone() const { return status.timeRange ? status.timeRange->timeZone : ""; }

}  // namespace quarx::dataprotection::v1alpha1
