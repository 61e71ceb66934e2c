// One backup run of a cluster.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lib/kube/meta.h"
#include "lib/kube/scalars.h"
#include "src/apis/dataprotection/v1alpha1/backup_method.h"
#include "src/apis/dataprotection/v1alpha1/retention_period.h"
#include "src/types/resources.h"

namespace quarx::dataprotection::v1alpha1 {

inline constexpr char kBackupPhaseCompleted[] = "Completed";

// What becomes of the data in the repository when the backup is deleted.
inline constexpr char kBackupDeletionPolicyDelete[] = "Delete";
inline constexpr char kBackupDeletionPolicyRetain[] = "Retain";

inline constexpr char kActionTypeStatefulSet[] = "StatefulSet";

struct BackupSpec {
  std::string backupPolicyName;
  std::string backupMethod;
  std::string deletionPolicy;
  // Empty keeps the backup until it is deleted by hand.
  RetentionPeriod retentionPeriod;
  std::string parentBackupName;
  std::vector<ParameterPair> parameters;

  static data::FieldTable Fields();
};

// The span of database time that a backup covers.
struct BackupTimeRange {
  std::string timeZone;
  std::optional<kube::Timestamp> start;
  std::optional<kube::Timestamp> end;

  static data::FieldTable Fields();
};

struct BackupStatusTarget : BackupTarget {
  Strings selectedTargetPods;

  static data::FieldTable Fields();
};

struct VolumeSnapshotStatus {
  std::string name;
  std::string contentName;
  std::string volumeName;
  std::string size;
  std::string targetName;

  static data::FieldTable Fields();
};

struct ActionStatus {
  std::string name;
  std::string targetPodName;
  std::string phase;
  std::optional<kube::Timestamp> startTimestamp;
  std::optional<kube::Timestamp> completionTimestamp;
  std::string failureReason;
  std::string actionType;
  std::optional<int32_t> availableReplicas;
  std::optional<kube::ObjectReference> objectRef;
  std::string totalSize;
  std::optional<BackupTimeRange> timeRange;
  std::vector<VolumeSnapshotStatus> volumeSnapshots;

  static data::FieldTable Fields();
};

struct BackupStatus {
  std::string formatVersion;
  std::string phase;
  std::optional<kube::Timestamp> expiration;
  std::optional<kube::Timestamp> startTimestamp;
  std::optional<kube::Timestamp> completionTimestamp;
  std::optional<kube::TimeSpan> duration;
  // A number with a unit, such as "1.5GiB".
  std::string totalSize;
  std::string failureReason;
  std::string backupRepoName;
  std::string path;
  std::string kopiaRepoPath;
  std::string persistentVolumeClaimName;
  std::optional<BackupTimeRange> timeRange;
  std::optional<BackupStatusTarget> target;
  std::vector<BackupStatusTarget> targets;
  std::optional<BackupMethod> backupMethod;
  std::optional<EncryptionConfig> encryptionConfig;
  std::vector<ActionStatus> actions;
  std::vector<VolumeSnapshotStatus> volumeSnapshots;
  std::string parentBackupName;
  std::string baseBackupName;
  std::vector<data::Nullable<StringMap>> extras;

  static data::FieldTable Fields();
};

struct Backup : kube::ApiObject {
  static constexpr const kube::Resource& kResource = types::kBackups;

  BackupSpec spec;
  BackupStatus status;

  // The ends of the time range; where it lacks one, that of the run itself.
  std::optional<kube::Timestamp> GetStartTime() const;
  std::optional<kube::Timestamp> GetEndTime() const;
  std::string GetTimeZone() const;

  static data::FieldTable Fields();
};

}  // namespace quarx::dataprotection::v1alpha1
