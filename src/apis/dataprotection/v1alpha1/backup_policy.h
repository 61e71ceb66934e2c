// The backup methods that a cluster offers, and where its backups go.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "lib/kube/meta.h"
#include "src/apis/dataprotection/v1alpha1/backup_method.h"
#include "src/types/resources.h"

namespace quarx::dataprotection::v1alpha1 {

struct BackupPolicySpec {
  // Absent means the default repository.
  std::optional<std::string> backupRepoName;
  std::string pathPrefix;
  std::optional<int32_t> backoffLimit;
  std::optional<BackupTarget> target;
  std::vector<BackupTarget> targets;
  data::NullableList<BackupMethod> backupMethods;
  bool useKopia = false;
  std::optional<EncryptionConfig> encryptionConfig;
  std::string retentionPolicy;

  static data::FieldTable Fields();
};

struct BackupPolicyStatus {
  std::string phase;
  std::string message;
  int64_t observedGeneration = 0;

  static data::FieldTable Fields();
};

struct BackupPolicy : kube::ApiObject {
  static constexpr const kube::Resource& kResource = types::kBackupPolicies;

  BackupPolicySpec spec;
  BackupPolicyStatus status;

  // Whether a backup that names no policy follows this one.
  bool IsDefault() const;

  static data::FieldTable Fields();
};

struct OfferedMethods {
  // The last method that takes volume snapshots; empty when none does.
  std::string default_method;
  std::set<std::string> names;
};

// The methods of the policy of that name or, given no name, of the default policies. Only available policies
// count.
OfferedMethods GetBackupMethodsFromBackupPolicy(const std::vector<BackupPolicy>& policies,
                                                std::string_view policy_name);

}  // namespace quarx::dataprotection::v1alpha1
