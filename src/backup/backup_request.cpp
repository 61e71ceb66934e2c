#include <algorithm>
#include <set>

#include "src/apis/dataprotection/v1alpha1/backup.h"
#include "src/apis/dataprotection/v1alpha1/backup_policy.h"
#include "src/apis/dataprotection/v1alpha1/backup_repo.h"
#include "src/backup/requests.h"
#include "src/cluster/lookup.h"
#include "src/printer/printer.h"
#include "src/types/labels.h"
#include "src/util/cluster_flags.h"
#include "src/util/completion.h"

namespace quarx::backup {
namespace {

namespace dp = dataprotection::v1alpha1;

dp::BackupPolicy GetDefaultBackupPolicy(const kube::Client& client, std::string_view ns,
                                        std::string_view cluster_name) {
  // A mistyped cluster should be reported as missing, not as one without policies.
  client.Get(types::kClusters, ns, cluster_name);
  auto policies =
      client.List<dp::BackupPolicy>(ns, {.label_selector = cluster::InstanceSelector(cluster_name)});
  if (policies.empty()) throw Error(R"(not found any backup policy for cluster "{}")", cluster_name);
  std::erase_if(policies, [](const dp::BackupPolicy& policy) { return !policy.IsDefault(); });
  if (policies.empty()) throw Error(R"(not found any default backup policy for cluster "{}")", cluster_name);
  if (policies.size() > 1) throw Error(R"(cluster "{}" has multiple default backup policies)", cluster_name);
  return std::move(policies.front());
}

void CheckMethod(const dp::BackupPolicy& policy, std::string_view method) {
  if (method.empty()) throw Error("backup method can not be empty, you can specify it by --method");
  Strings available;
  for (const dp::BackupMethod& offered : policy.spec.backupMethods) available.push_back(offered.name);
  if (Contains(available, method)) return;
  throw Error("specified backup method {} does not exist in backup policy {}, available methods: [{}]",
              method, policy.metadata.name, Join(available, ", "));
}

void CheckRepo(const kube::Client& client, const dp::BackupPolicy& policy, std::string_view cluster_name) {
  if (policy.spec.backupRepoName) {
    client.Get(types::kBackupRepos, "", *policy.spec.backupRepoName);
    return;
  }
  const auto repos = client.List<dp::BackupRepo>();
  if (repos.empty()) throw Error("no backuprepo found");
  const auto defaults = std::ranges::count_if(repos, &dp::BackupRepo::IsMarkedDefault);
  if (defaults == 0) throw Error("no default backuprepo exists");
  if (defaults > 1) throw Error("cluster {} has multiple default backuprepos", cluster_name);
}

// Without a period, the backup is kept until it is deleted.
void CheckRetentionPeriod(std::string_view period) {
  if (period.empty()) return;
  std::chrono::nanoseconds duration{};
  try {
    duration = dp::ToDuration(period);
  } catch (const Error&) {
    throw Error(
        "invalid retention period, please refer to examples [1y, 1m, 1d, 1h, 1m] or combine them "
        "[1y1m1d1h1m]");
  }
  if (duration.count() <= 0) {
    throw Error("retention period {} is not positive: the backup would expire as soon as it completes",
                period);
  }
}

void CheckDeletionPolicy(std::string_view policy) {
  if (policy == dp::kBackupDeletionPolicyDelete || policy == dp::kBackupDeletionPolicyRetain) return;
  throw Error("invalid deletion policy {}, supported values: [{}, {}]", policy,
              dp::kBackupDeletionPolicyDelete, dp::kBackupDeletionPolicyRetain);
}

// A named policy may be that of another cluster, whose backups it would take. One made by hand may carry no
// label, and names no cluster then.
void CheckPolicyOwner(const dp::BackupPolicy& policy, std::string_view cluster_name) {
  const std::string& owner = ValueOf(policy.metadata.labels, types::kAppInstanceLabel);
  if (owner.empty() || owner == cluster_name) return;
  throw Error("backup policy {} does not belong to cluster {}", policy.metadata.name, cluster_name);
}

void CheckParent(const dp::Backup& parent, std::string_view cluster_name) {
  if (parent.status.phase != dp::kBackupPhaseCompleted) {
    throw Error("parent backup {} is not completed", parent.metadata.name);
  }
  if (ValueOf(parent.metadata.labels, types::kAppInstanceLabel) != cluster_name) {
    throw Error("parent backup {} is not belong to cluster {}", parent.metadata.name, cluster_name);
  }
}

cli::Completer CompletePolicies(kube::Factory& factory) {
  return [&factory](const cli::CompletionRequest& request) {
    const std::string cluster_name = util::GetClusterNameFromArgsOrFlag(request.command, request.args);
    return util::CompGetResourceWithLabels(factory, types::kBackupPolicies,
                                           {cluster::InstanceSelector(cluster_name)}, request);
  };
}

// Until the cluster is known, the methods of all policies.
cli::Completer CompleteMethods(kube::Factory& factory) {
  return [&factory](const cli::CompletionRequest& request) {
    const std::string cluster_name = util::GetClusterNameFromArgsOrFlag(request.command, request.args);
    const std::string selector = cluster_name.empty() ? "" : cluster::InstanceSelector(cluster_name);
    std::set<std::string> names;
    for (const auto& policy :
         factory.client().List<dp::BackupPolicy>(factory.Namespace(), {.label_selector = selector})) {
      for (const dp::BackupMethod& method : policy.spec.backupMethods) names.insert(method.name);
    }
    return Strings(names.begin(), names.end());
  };
}

}  // namespace

CreateBackupOptions::CreateBackupOptions(kube::Factory& factory, const term::Streams& streams)
    : create{factory, streams, types::kOpsRequests, kRequestTemplate},
      spec{.deletionPolicy = dp::kBackupDeletionPolicyDelete} {}

void CreateBackupOptions::AddFlags(cli::Command& command) {
  cli::FlagSet& flags = command.flags();
  flags
      .String("method", spec.backupMethod,
              "Backup method, one of those that the backup policy defines (required): none is taken by "
              "default, also when the policy has only one")
      .Completion(CompleteMethods(create.factory));
  flags
      .String("policy", spec.backupPolicyName,
              "Backup policy name, if not specified, use the cluster default backup policy")
      .Completion(CompletePolicies(create.factory));
  flags
      .String("deletion-policy", spec.deletionPolicy,
              "Deletion policy for backup, determine whether the backup content in backup repo will be "
              "deleted after the backup is deleted, supported values: [Delete, Retain]")
      .Completion(cli::CompleteChoices({dp::kBackupDeletionPolicyRetain, dp::kBackupDeletionPolicyDelete}));
  flags.String("retention-period", spec.retentionPeriod,
               "Retention period for backup, supported values: [1y, 1mo, 1d, 1h, 1m] or combine them "
               "[1y1mo1d1h1m], if not specified, the backup will not be automatically deleted, you need to "
               "manually delete it.");
  flags.String("parent-backup", spec.parentBackupName, "Parent backup name, used for incremental backup");
}

void CreateBackupOptions::CompleteBackup() {
  create.Complete();
  if (!spec.backupName.empty()) return;
  spec.backupName = fmt::format("backup-{}-{}-{}", create.namespace_, create.name,
                                FormatLocalTime(Now(), "20060102150405"));
}

void CreateBackupOptions::Validate() {
  const std::string& cluster_name = create.name;
  if (cluster_name.empty()) throw Error("missing cluster name");
  const kube::Client& client = create.factory.client();
  const dp::BackupPolicy policy =
      spec.backupPolicyName.empty() ? GetDefaultBackupPolicy(client, create.namespace_, cluster_name)
                                    : client.Get<dp::BackupPolicy>(create.namespace_, spec.backupPolicyName);
  spec.backupPolicyName = policy.metadata.name;
  CheckPolicyOwner(policy, cluster_name);
  CheckMethod(policy, spec.backupMethod);
  CheckRepo(client, policy, cluster_name);
  CheckRetentionPeriod(spec.retentionPeriod);
  CheckDeletionPolicy(spec.deletionPolicy);
  if (!spec.parentBackupName.empty()) {
    CheckParent(client.Get<dp::Backup>(create.namespace_, spec.parentBackupName), cluster_name);
  }
}

void CreateBackupOptions::Run(std::string_view list_command) {
  printer::FatalWithRedColor();
  CompleteBackup();
  Validate();
  create.custom_output = [this, command = std::string(list_command)] {
    Print(create.streams.out,
          "Backup {0} created successfully, you can view the progress:\n\t{1}{0} -n {2}\n", create.name,
          command, create.namespace_);
  };
  create.Run({{"opsType", operations::v1alpha1::kOpsTypeBackup},
              {"opsRequestName", spec.backupName},
              {"clusterName", create.name},
              {"backupSpec", data::Encode(spec)},
              {"force", false}});
}

}  // namespace quarx::backup
