/*
 * Shows restores as a table, or one restore in full: its summary, the backup it came from, the
 * variables passed to it, the actions of its two stages and its warning events. The description is
 * written from top to bottom straight to the stream, and sections that do not apply are left out.
 * Absent times, durations and labels become empty text, which gives a blank cell in the table but
 * no line in the description.
 */
#include "src/apis/dataprotection/v1alpha1/restore.h"
#include "src/backup/view_parts.h"
#include "src/backup/views.h"
#include "src/printer/events.h"

namespace quarx::backup {
namespace {

namespace dp = dataprotection::v1alpha1;

void AddRestoreRow(printer::TablePrinter& table, const dp::Restore& restore) {
  // These nine cells match the nine headings in PrintRestoreList by position alone.
  table.AddRow({restore.metadata.name, restore.metadata.namespace_, ClusterOf(restore),
                restore.spec.backup.name, restore.spec.restoreTime, restore.status.phase,
                ShowDuration(restore.status.duration), ShowTime(restore.metadata.creationTimestamp),
                ShowTime(restore.status.completionTimestamp)});
}

void PrintActions(std::string_view title, const std::vector<dp::RestoreStatusAction>& actions,
                  std::ostream& out) {
  printer::PrintTitle(out, title);
  // The count is raised before it is printed, so the first entry is number 1. Without actions only
  // the title appears.
  for (size_t number = 0; const dp::RestoreStatusAction& action : actions) {
    PrintEntryNumber(out, ++number);
    // A Pair only views its text. The strings that ShowTime returns live until the end of this
    // statement, which is long enough for the call, but the pairs must not be stored for later.
    PrintPairs(out, {{"Action Name", action.name},
                     {"Backup Name", action.backupName},
                     {"Workload Name", action.objectKey},
                     {"Status", action.status},
                     {"Message", action.message},
                     {"Start Time", ShowTime(action.startTime)},
                     {"End Time", ShowTime(action.endTime)}});
  }
}

}  // namespace

void PrintRestoreList(action::ListOptions& list) {
  list.PrintObjectList<dp::Restore>({"NAME", "NAMESPACE", "CLUSTER", "BACKUP", "RESTORE-TIME", "STATUS",
                                     "DURATION", "CREATE-TIME", "COMPLETION-TIME"},
                                    AddRestoreRow);
}

void PrintRestoreDescribe(const kube::Client& client, const Value& object, std::ostream& out) {
  const auto restore = data::Decode<dp::Restore>(object, data::kShown);
  const dp::RestoreSpec& spec = restore.spec;
  out << "Summary:\n";
  PrintPairs(out, {{"Name", restore.metadata.name},
                   {"Cluster", ClusterOf(restore)},
                   {"Component", ComponentOf(restore)},
                   {"Namespace", restore.metadata.namespace_},
                   {"Phase", restore.status.phase},
                   {"Duration", ShowDuration(restore.status.duration)}});
  printer::PrintTitle(out, "Backup");
  PrintPairs(out, {{"Backup Name", spec.backup.name},
                   {"Backup Namespace", spec.backup.namespace_},
                   {"Restore Time", spec.restoreTime},
                   {"Source Target", spec.backup.sourceTargetName}});
  if (!spec.env.empty()) printer::PrintTitle(out, "Restore Env");
  // Each variable needs a call of its own, because the length of an initializer list is fixed in
  // the source. A variable whose value is empty gets no line.
  for (const kube::EnvVar& variable : spec.env) PrintPairs(out, {{variable.name, variable.value}});
  // The spec decides whether a stage is shown and the status what is listed under it, so a stage
  // that is configured but has no recorded actions shows just its title.
  if (spec.prepareDataConfig) PrintActions("PrepareData Actions", restore.status.actions.prepareData, out);
  if (spec.readyConfig) PrintActions("PostReady Actions", restore.status.actions.postReady, out);
  // Events come last, so a search that throws leaves the rest of the description already written.
  printer::PrintAllWarningEvents(client.SearchEvents(restore), out);
}

}  // namespace quarx::backup
