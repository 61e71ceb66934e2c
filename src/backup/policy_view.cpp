/*
 * Shows backup policies as a table with one row each, or a single policy as a summary followed by
 * a table of its backup methods. Cluster and component come from the object's labels in both. The
 * default mark differs: the table gives the annotation's text, while the description gives the
 * verdict of IsDefault.
 */
#include "src/apis/dataprotection/v1alpha1/backup_policy.h"
#include "src/backup/view_parts.h"
#include "src/backup/views.h"
#include "src/types/labels.h"

namespace quarx::backup {
namespace {

namespace dp = dataprotection::v1alpha1;

// The table shows the mark as stored, so that one can see why "True" has no effect.
void AddPolicyRow(printer::TablePrinter& table, const dp::BackupPolicy& policy) {
  const StringMap& annotations = policy.metadata.annotations;
  const auto mark = annotations.find(types::kDefaultBackupPolicyAnnotation);
  // The cells follow the order of the headings in PrintBackupPolicyList, so change both together.
  // A policy without the annotation shows "false".
  table.AddRow({policy.metadata.name, policy.metadata.namespace_,
                mark != annotations.end() ? mark->second : "false", ClusterOf(policy), ComponentOf(policy),
                ShowTime(policy.metadata.creationTimestamp), policy.status.phase});
}

}  // namespace

void PrintBackupPolicyList(action::ListOptions& list) {
  list.PrintObjectList<dp::BackupPolicy>(
      {"NAME", "NAMESPACE", "DEFAULT", "CLUSTER", "COMPONENT", "CREATE-TIME", "STATUS"}, AddPolicyRow);
}

void PrintBackupPolicyDescribe(const kube::Client& /*client*/, const Value& object, std::ostream& out) {
  const auto policy = data::Decode<dp::BackupPolicy>(object, data::kShown);
  out << "Summary:\n";
  // A policy that names no repo gives an empty text, for which PrintPairs prints no line.
  // "Default" always has a text, so "false" is printed too.
  PrintPairs(out, {{"Name", policy.metadata.name},
                   {"Cluster", ClusterOf(policy)},
                   {"Component", ComponentOf(policy)},
                   {"Namespace", policy.metadata.namespace_},
                   {"Default", policy.IsDefault() ? "true" : "false"},
                   {"Backup Repo Name", policy.spec.backupRepoName.value_or("")}});
  printer::PrintTitle(out, "Backup Methods");
  printer::TablePrinter table(out, {"Name", "ActionSet", "snapshot-volumes"});
  for (const dp::BackupMethod& method : policy.spec.backupMethods) {
    // An unset snapshotVolumes counts as false.
    table.AddRow({method.name, method.actionSetName, method.snapshotVolumes.value_or(false)});
  }
  table.Print();
}

}  // namespace quarx::backup
