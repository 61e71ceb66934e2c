#include "lib/base/indent.h"
#include "lib/kube/rest.h"
#include "src/apis/dataprotection/v1alpha1/backup_repo.h"
#include "src/cmd/backuprepo/backuprepo.h"
#include "src/cmd/backuprepo/contents.h"
#include "src/printer/printer.h"
#include "src/util/completion.h"

namespace quarx::cmd::backuprepo {
namespace {

namespace dp = quarx::dataprotection::v1alpha1;

using printer::PrintPairStringToLine;

void PrintSummary(const kube::Client& client, const dp::BackupRepo& repo, const term::Streams& streams) {
  std::ostream& out = streams.out;
  out << "Summary:\n";
  PrintPairStringToLine(out, "Name", repo.metadata.name);
  PrintPairStringToLine(out, "Provider", repo.spec.storageProviderRef);
  const Contents contents = CountBackupNumsAndSize(client, repo.metadata.name);
  PrintPairStringToLine(out, "Backups", std::to_string(contents.backups));
  PrintPairStringToLine(out, "Total Data Size", contents.size);
  contents.WarnOfUnread(streams.err);
}

void PrintSpec(const dp::BackupRepoSpec& spec, std::ostream& out) {
  printer::PrintTitle(out, "Spec");
  PrintPairStringToLine(out, "AccessMethod", spec.accessMethod);
  PrintPairStringToLine(out, "PvReclaimPolicy", spec.pvReclaimPolicy);
  PrintPairStringToLine(out, "StorageProviderRef", spec.storageProviderRef);
  PrintPairStringToLine(out, "VolumeCapacity", spec.volumeCapacity.String());
  out << "  Config:\n";
  for (const auto& [key, value] : spec.config) PrintPairStringToLine(out, key, value, 4);
}

// The blanks belong to the names, which keeps the values in the column of those above.
void PrintCondition(const kube::Condition& condition, std::ostream& out) {
  Print(out, "    {}:\n", term::CellText(condition.type));
  PrintPairStringToLine(out, "    Status", condition.status);
  PrintPairStringToLine(out, "    Reason", condition.reason);
  if (Contains(condition.message, "\n")) {
    Print(out, "      Message:\n{}\n", PrependSpaces(Join(term::CellLines(condition.message), "\n"), 8));
  } else if (!condition.message.empty()) {
    PrintPairStringToLine(out, "    Message", condition.message);
  }
}

void PrintStatus(const dp::BackupRepoStatus& status, std::ostream& out) {
  printer::PrintTitle(out, "Status");
  PrintPairStringToLine(out, "Phase", status.phase);
  PrintPairStringToLine(out, "BackupPVCName", status.backupPVCName);
  PrintPairStringToLine(out, "ObservedGeneration", std::to_string(status.observedGeneration));
  out << "\n  Conditions:\n";
  for (const kube::Condition& condition : status.conditions) PrintCondition(condition, out);
}

void DescribeRepos(kube::Factory& factory, const Strings& names, const term::Streams& streams) {
  std::ostream& out = streams.out;
  if (names.empty()) throw Error("must specify a backuprepo name");
  kube::RequireNames(names);
  const kube::Client& client = factory.client();
  for (const std::string& name : names) {
    const auto repo = client.Get<dp::BackupRepo>("", name, data::kShown);
    PrintSummary(client, repo, streams);
    PrintSpec(repo.spec, out);
    PrintStatus(repo.status, out);
  }
}

}  // namespace

cli::CommandPtr NewDescribeCommand(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandPtr command = cli::NewCommand({
      .use = "describe",
      .summary = "Describe a backup repository.",
      .example = R"(
        # Describe a backuprepo
        quarx backuprepo describe my-backuprepo)",
  });
  command->CompleteArgs(util::ResourceNameCompletionFunc(factory, types::kBackupRepos));
  command->OnRun([&factory, streams](const Strings& args) {
    printer::FatalWithRedColor();
    DescribeRepos(factory, args, streams);
  });
  return command;
}

}  // namespace quarx::cmd::backuprepo
