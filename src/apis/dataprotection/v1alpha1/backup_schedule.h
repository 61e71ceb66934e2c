// Runs the methods of a backup policy on cron schedules.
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

struct SchedulePolicy {
  // Absent means that it does not run.
  std::optional<bool> enabled;
  // May be empty; GetScheduleName gives the name in effect.
  std::string name;
  std::string backupMethod;
  std::string cronExpression;
  RetentionPeriod retentionPeriod;
  std::vector<ParameterPair> parameters;

  // Returns a reference into this object, so the result must not outlive the policy. With an empty
  // name and the method "full" it gives "full"; two unnamed entries for the same method therefore
  // share a name.
  const std::string& GetScheduleName() const { return name.empty() ? backupMethod : name; }

  static data::FieldTable Fields();
};

struct BackupScheduleSpec {
  std::string backupPolicyName;
  // Optional, so that unset stays apart from an explicit zero.
  std::optional<int64_t> startingDeadlineMinutes;
  data::NullableList<SchedulePolicy> schedules;

  static data::FieldTable Fields();
};

struct ScheduleStatus {
  std::string phase;
  std::string failureReason;
  std::optional<kube::Timestamp> lastScheduleTime;
  std::optional<kube::Timestamp> lastSuccessfulTime;

  static data::FieldTable Fields();
};

struct BackupScheduleStatus {
  std::string phase;
  int64_t observedGeneration = 0;
  std::string failureReason;
  // Looked up by key, unlike the list of schedules in the spec, so an entry is not matched to its
  // schedule by position.
  Map<ScheduleStatus> schedules;

  static data::FieldTable Fields();
};

struct BackupSchedule : kube::ApiObject {
  static constexpr const kube::Resource& kResource = types::kBackupSchedules;

  BackupScheduleSpec spec;
  BackupScheduleStatus status;

  static data::FieldTable Fields();
};

}  // namespace quarx::dataprotection::v1alpha1
