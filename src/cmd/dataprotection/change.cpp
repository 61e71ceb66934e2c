#include "src/action/delete.h"
#include "src/backup/requests.h"
#include "src/cmd/dataprotection/subcommands.h"
#include "src/printer/printer.h"
#include "src/types/resources.h"
#include "src/util/completion.h"
#include "src/util/selectors.h"

namespace quarx::cmd::dataprotection {
namespace {

// Names win over the cluster.
void CompleteForDeleteBackup(action::DeleteOptions& options, const std::string& cluster) {
  if (!options.names.empty()) return;
  if (cluster.empty()) throw Error("must give a backup name or cluster name");
  options.label_selector = util::BuildLabelSelectorByNames(options.label_selector, {cluster});
}

}  // namespace

cli::CommandPtr NewBackupCommand(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandPtr command = cli::NewCommand({
      .use = "backup NAME",
      .summary = "Create a backup for the cluster.",
      .example = R"(
        # Create a backup for the cluster with a method of its default backup policy, run "quarx cluster describe-backup-policy mycluster" to show supported backup methods
        quarx dp backup mybackup --cluster mycluster --method mymethod

        # create a backup with specified backup policy, run "quarx cluster list-backup-policies mycluster" to show the cluster supported backup policies
        quarx dp backup mybackup --cluster mycluster --method mymethod --policy mypolicy

        # create a backup from a parent backup
        quarx dp backup mybackup --cluster mycluster --method mymethod --parent-backup myparentbackup)",
  });
  auto& options = command->Own<backup::CreateBackupOptions>(factory, streams);
  options.AddFlags(*command);
  command->flags().String("cluster", options.create.name, "Cluster name");
  util::RegisterClusterCompletionFunc(*command, factory);
  command->OnRun([&options](const Strings& args) {
    if (!args.empty()) options.spec.backupName = args.front();
    options.Run("quarx dp list-backups ");
  });
  return command;
}

cli::CommandPtr NewBackupDeleteCommand(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandPtr command = cli::NewCommand({
      .use = "delete-backup",
      .summary = "Delete a backup.",
      .example = R"(
        # delete a backup
        quarx dp delete-backup mybackup)",
  });
  auto& options = command->Own<action::DeleteOptions>(factory, streams, types::kBackups);
  auto& cluster = command->Own<std::string>();
  options.AddFlags(*command);
  command->flags().String("cluster", cluster, "The cluster name.");
  util::RegisterClusterCompletionFunc(*command, factory);
  command->CompleteArgs(util::ResourceNameCompletionFunc(factory, types::kBackups));
  command->OnRun([&options, &cluster](const Strings& args) {
    printer::FatalWithRedColor();
    options.names = args;
    CompleteForDeleteBackup(options, cluster);
    options.Run();
  });
  return command;
}

cli::CommandPtr NewRestoreCommand(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandPtr command = cli::NewCommand({
      .use = "restore",
      .summary = "Restore a new cluster from backup",
      .example = R"(
        # restore a new cluster from a backup
        quarx dp restore mybackup --cluster cluster-name)",
  });
  auto& options = command->Own<backup::CreateRestoreOptions>(factory, streams);
  options.AddFlags(*command);
  command->flags().String("cluster", options.create.name, "The cluster to restore");
  command->CompleteArgs(util::ResourceNameCompletionFunc(factory, types::kBackups));
  command->OnRun([&options](const Strings& args) {
    if (!args.empty()) options.spec.backupName = args.front();
    options.Run();
  });
  return command;
}

}  // namespace quarx::cmd::dataprotection
