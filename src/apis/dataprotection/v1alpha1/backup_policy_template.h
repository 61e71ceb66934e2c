// The pattern from which the operator makes the policies and schedules for one kind of database.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lib/kube/meta.h"
#include "src/apis/dataprotection/v1alpha1/backup_method.h"
#include "src/apis/dataprotection/v1alpha1/backup_schedule.h"
#include "src/types/resources.h"

namespace quarx::dataprotection::v1alpha1 {

// Holds a role and an account where BackupTarget holds a pod selector and the name of a secret.
struct TargetInstance {
  std::string role;
  std::string fallbackRole;
  std::string account;
  std::string strategy;
  bool useParentSelectedPods = false;
  std::optional<ContainerPort> containerPort;

  static data::FieldTable Fields();
};

struct VersionMapping {
  data::NullableList<std::string> serviceVersions;
  std::string mappedValue;

  static data::FieldTable Fields();
};

struct ValueFrom {
  std::vector<VersionMapping> versionMapping;

  static data::FieldTable Fields();
};

// Unlike Kubernetes' own, its value may depend on the service version.
struct EnvVar {
  std::string name;
  // Optional, so that an explicitly empty string differs from no value. Nothing in this record
  // stops value and valueFrom from both being set.
  std::optional<std::string> value;
  std::optional<ValueFrom> valueFrom;

  static data::FieldTable Fields();
};

// Runs parallel to BackupMethod, but its env entries are the EnvVar above, its target is a
// TargetInstance, and it has no list of targets. The two share no base, so a field added to one
// does not reach the other.
struct BackupMethodTPL {
  std::string name;
  std::string compatibleMethod;
  std::optional<bool> snapshotVolumes;
  std::string actionSetName;
  std::optional<TargetVolumeInfo> targetVolumes;
  // The unqualified name means the EnvVar of this namespace, not the kube::EnvVar that
  // BackupMethod uses.
  std::vector<EnvVar> env;
  std::optional<RuntimeSettings> runtimeSettings;
  // May be unset, while the target of the whole template is a plain member and so can be read
  // without a check.
  std::optional<TargetInstance> target;

  static data::FieldTable Fields();
};

struct BackupPolicyTemplateSpec {
  std::string serviceKind;
  // Prefixes of, or regular expressions for, names of component definitions.
  Strings compDefs;
  TargetInstance target;
  std::vector<SchedulePolicy> schedules;
  // Nullable and marked ALWAYS, unlike schedules, a plain list under NOT_EMPTY.
  data::NullableList<BackupMethodTPL> backupMethods;
  std::optional<int32_t> backoffLimit;
  std::string retentionPolicy;

  static data::FieldTable Fields();
};

struct BackupPolicyTemplateStatus {
  int64_t observedGeneration = 0;
  std::string phase;
  std::string message;

  static data::FieldTable Fields();
};

struct BackupPolicyTemplate : kube::ApiObject {
  static constexpr const kube::Resource& kResource = types::kBackupPolicyTemplates;

  BackupPolicyTemplateSpec spec;
  BackupPolicyTemplateStatus status;

  static data::FieldTable Fields();
};

}  // namespace quarx::dataprotection::v1alpha1
