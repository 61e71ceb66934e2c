#include <algorithm>

#include "src/apis/dataprotection/v1alpha1/backup.h"
#include "src/backup/view_parts.h"
#include "src/backup/views.h"
#include "src/printer/events.h"
#include "src/util/names.h"

namespace quarx::backup {
namespace {

namespace dp = dataprotection::v1alpha1;

// A continuous backup runs as a StatefulSet, and is only as healthy as its pods.
std::string ShowPhase(const dp::BackupStatus& status) {
  const auto action = std::ranges::find(status.actions, std::string_view(dp::kActionTypeStatefulSet),
                                        &dp::ActionStatus::actionType);
  if (action == status.actions.end() || !action->availableReplicas) return status.phase;
  return fmt::format("{}(AvailablePods: {})", status.phase, *action->availableReplicas);
}

void AddBackupRow(printer::TablePrinter& table, const dp::Backup& backup) {
  const dp::BackupStatus& status = backup.status;
  table.AddRow({backup.metadata.name, backup.metadata.namespace_, ClusterOf(backup), backup.spec.backupMethod,
                ShowPhase(status), status.totalSize, ShowDuration(status.duration),
                backup.spec.deletionPolicy, ShowTime(backup.metadata.creationTimestamp),
                ShowTime(status.completionTimestamp), ShowTime(status.expiration)});
}

void PrintActions(const dp::BackupStatus& status, std::ostream& out) {
  constexpr size_t kIndent = 4;
  printer::PrintTitle(out, "Actions");
  for (const dp::ActionStatus& action : status.actions) {
    printer::PrintPairStringToLine(out, action.name, "");
    PrintPairs(out,
               {{"ActionType", action.actionType},
                {"WorkloadName", action.objectRef ? action.objectRef->name : ""},
                {"TargetPodName", action.targetPodName},
                {"Phase", action.phase},
                {"FailureReason", action.failureReason},
                {"Start Time", ShowTime(action.startTimestamp)},
                {"Completion Time", ShowTime(action.completionTimestamp)}},
               kIndent);
  }
}

void PrintExtras(const dp::BackupStatus& status, std::ostream& out) {
  if (status.extras.empty()) return;
  printer::PrintTitle(out, "Extras");
  for (size_t number = 0; const StringMap& extra : status.extras) {
    PrintEntryNumber(out, ++number);
    for (const auto& [key, value] : extra) PrintPairs(out, {{util::LowerCamelCase(key), value}});
  }
}

void PrintStatus(const dp::BackupStatus& status, std::ostream& out) {
  const dp::BackupTimeRange range = status.timeRange.value_or(dp::BackupTimeRange());
  printer::PrintTitle(out, "Status");
  PrintPairs(out, {{"Phase", status.phase},
                   {"FailureReason", status.failureReason},
                   {"Total Size", status.totalSize},
                   {"ActionSet Name", status.backupMethod ? status.backupMethod->actionSetName : ""},
                   {"Repository", status.backupRepoName},
                   {"PVC Name", status.persistentVolumeClaimName},
                   {"Duration", ShowDuration(status.duration)},
                   {"Expiration Time", ShowTime(status.expiration)},
                   {"Start Time", ShowTime(status.startTimestamp)},
                   {"Completion Time", ShowTime(status.completionTimestamp)},
                   {"Failure Reason", status.failureReason},
                   {"Path", status.path},
                   {"Time Range Start", ShowTime(range.start)},
                   {"Time Range End", ShowTime(range.end)}});
}

void PrintVolumeSnapshots(const dp::BackupStatus& status, std::ostream& out) {
  if (status.volumeSnapshots.empty()) return;
  printer::PrintTitle(out, "Volume Snapshots");
  for (const dp::VolumeSnapshotStatus& snapshot : status.volumeSnapshots) {
    PrintPairs(out, {{"Name", snapshot.name},
                     {"Content Name", snapshot.contentName},
                     {"Volume Name", snapshot.volumeName},
                     {"Size", snapshot.size}});
  }
}

}  // namespace

void PrintBackupList(action::ListOptions& list) {
  list.PrintObjectList<dp::Backup>(
      {"NAME", "NAMESPACE", "SOURCE-CLUSTER", "METHOD", "STATUS", "TOTAL-SIZE", "DURATION", "DELETION-POLICY",
       "CREATE-TIME", "COMPLETION-TIME", "EXPIRATION"},
      AddBackupRow);
}

void PrintBackupObjDescribe(const kube::Client& client, const Value& object, std::ostream& out) {
  const auto backup = data::Decode<dp::Backup>(object, data::kShown);
  printer::PrintLineWithTabSeparator(out, {"Name: " + backup.metadata.name, "Cluster: " + ClusterOf(backup),
                                           "Namespace: " + backup.metadata.namespace_});
  printer::PrintTitle(out, "Spec");
  PrintPairs(out, {{"Method", backup.spec.backupMethod}, {"Policy Name", backup.spec.backupPolicyName}});
  PrintActions(backup.status, out);
  PrintExtras(backup.status, out);
  PrintStatus(backup.status, out);
  PrintVolumeSnapshots(backup.status, out);
  printer::PrintAllWarningEvents(client.SearchEvents(backup), out);
}

}  // namespace quarx::backup
