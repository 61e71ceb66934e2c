// The lists of repositories and of storage providers.

#include "src/action/list.h"

#include <algorithm>
#include <tuple>

#include "lib/base/parallel.h"
#include "lib/kube/rest.h"
#include "src/apis/dataprotection/v1alpha1/backup_repo.h"
#include "src/apis/dataprotection/v1alpha1/storage_provider.h"
#include "src/backup/commands.h"
#include "src/cmd/backuprepo/backuprepo.h"
#include "src/cmd/backuprepo/contents.h"
#include "src/printer/times.h"
#include "src/util/completion.h"

namespace quarx::cmd::backuprepo {
namespace {

namespace dp = quarx::dataprotection::v1alpha1;

// Names narrow JSON and YAML, but not the table.
void PrintBackupRepoList(action::ListOptions& list) {
  if (!IsHumanReadable(list.format)) return list.Run();
  // Though the table does not follow the names, a name that cannot be is refused as in the other formats.
  kube::RequireNames(list.names);
  const kube::Client& client = list.factory.client();
  auto repos = client.List<dp::BackupRepo>("", {.label_selector = list.label_selector}, data::kShown);
  if (repos.empty()) {
    list.streams.out << "No backup repository found\n";
    return;
  }
  std::ranges::sort(repos, {}, [](const dp::BackupRepo& repo) {
    return std::tuple(!repo.status.isDefault, std::string_view(repo.status.phase),
                      std::string_view(repo.metadata.name));
  });

  std::vector<term::Row> rows(repos.size());
  std::vector<Contents> held(repos.size());
  ForEachInParallel(repos.size(), [&](size_t index) {
    const dp::BackupRepo& repo = repos[index];
    const Contents& contents = held[index] = CountBackupNumsAndSize(client, repo.metadata.name);
    rows[index] = {repo.metadata.name,     repo.status.phase,     repo.spec.storageProviderRef,
                   repo.spec.accessMethod, repo.status.isDefault, std::to_string(contents.backups),
                   contents.size};
  });
  printer::TablePrinter table(list.streams.out, {"NAME", "STATUS", "STORAGE-PROVIDER", "ACCESS-METHOD",
                                                 "DEFAULT", "BACKUPS", "TOTAL-SIZE"});
  for (term::Row& row : rows) table.AddRow(std::move(row));
  table.Print();
  for (const Contents& contents : held) contents.WarnOfUnread(list.streams.err);
}

void PrintStorageProviderList(action::ListOptions& list) {
  list.PrintObjectList<dp::StorageProvider>(
      {"NAME", "STATUS", "CSI-DRIVER", "CREATED-TIME"},
      [](printer::TablePrinter& table, const dp::StorageProvider& provider) {
        table.AddRow({provider.metadata.name, provider.status.phase, provider.spec.csiDriverName,
                      printer::TimeFormat(provider.metadata.creationTimestamp)});
      });
}

}  // namespace

cli::CommandPtr NewListCommand(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandPtr command = cli::NewCommand({
      .use = "list",
      .aliases = {"ls"},
      .summary = "List Backup Repositories.",
      .example = R"(
        # List all backup repositories
        quarx backuprepo list)",
  });
  auto& list = command->Own<action::ListOptions>(factory, streams, types::kBackupRepos);
  list.AddFlags(*command, kube::Scope::kNamespaced);
  command->CompleteArgs(util::ResourceNameCompletionFunc(factory, types::kBackupRepos));
  command->OnRun([&list](const Strings& args) {
    list.names = args;
    PrintBackupRepoList(list);
  });
  return command;
}

cli::CommandPtr NewListStorageProviderCommand(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandInfo info{
      .use = "list-storage-provider",
      .aliases = {"list-sp"},
      .summary = "List storage providers.",
      .example = R"(
        # List all storage provider
        quarx backuprepo list-sp)",
  };
  return backup::NewClusterScopedListCmd(factory, streams, std::move(info), types::kStorageProviders,
                                         PrintStorageProviderList);
}

}  // namespace quarx::cmd::backuprepo
