/*
 * Defines the field tables of backup policies and gathers the methods that a list of policies
 * offers. GetBackupMethodsFromBackupPolicy picks policies by name, or by IsDefault when no name is
 * given, drops those that are not available and merges the methods of the rest. The order of the
 * list matters, because a later snapshot method replaces an earlier one as the default.
 */
#include "src/apis/dataprotection/v1alpha1/backup_policy.h"

#include "lib/data/record_fields.h"
#include "src/types/labels.h"

namespace quarx::dataprotection::v1alpha1 {

FIELDS(BackupPolicySpec, WHEN_SET(backupRepoName), NOT_EMPTY(pathPrefix), WHEN_SET(backoffLimit),
       WHEN_SET(target), NOT_EMPTY(targets), ALWAYS(backupMethods), ALWAYS(useKopia),
       WHEN_SET(encryptionConfig), NOT_EMPTY(retentionPolicy))

FIELDS(BackupPolicyStatus, NOT_EMPTY(phase), NOT_EMPTY(message), NOT_EMPTY(observedGeneration))

FIELDS(BackupPolicy, INLINE_BASE(kube::ApiObject), ALWAYS(spec), ALWAYS(status))

bool BackupPolicy::IsDefault() const {
  // The match is exact, so "True" does not count.
  return ValueOf(metadata.annotations, types::kDefaultBackupPolicyAnnotation) == "true";
}

OfferedMethods GetBackupMethodsFromBackupPolicy(const std::vector<BackupPolicy>& policies,
                                                std::string_view policy_name) {
  OfferedMethods offered;
  for (const BackupPolicy& policy : policies) {
    // A given name outranks the annotation: a policy of that name is taken whether or not it is a
    // default. Several policies can pass, and their methods are merged.
    const bool wanted = policy_name.empty() ? policy.IsDefault() : policy.metadata.name == policy_name;
    if (!wanted || !IsAvailable(policy.status.phase)) continue;
    for (const BackupMethod& method : policy.spec.backupMethods) {
      // An unset flag counts as false. Methods a (true), b (unset) and c (true) leave
      // default_method at c and names at a, b and c.
      if (method.snapshotVolumes.value_or(false)) offered.default_method = method.name;
      offered.names.insert(method.name);
    }
  }
  return offered;
}

}  // namespace quarx::dataprotection::v1alpha1
