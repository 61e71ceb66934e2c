#include "src/cmd/cluster/dataprotection.h"

#include "src/action/delete.h"
#include "src/backup/commands.h"
#include "src/backup/requests.h"
#include "src/backup/views.h"
#include "src/util/completion.h"
#include "src/util/selectors.h"

namespace quarx::cmd::cluster {
namespace {

cli::CommandPtr NewCommandOnClusters(kube::Factory& factory, cli::CommandInfo info) {
  cli::CommandPtr command = cli::NewCommand(std::move(info));
  command->CompleteArgs(util::ResourceNameCompletionFunc(factory, types::kClusters));
  return command;
}

cli::CommandPtr NewListViewCmd(kube::Factory& factory, const term::Streams& streams, const backup::View& view,
                               std::string_view names_usage, cli::CommandInfo info) {
  cli::CommandPtr command = NewCommandOnClusters(factory, std::move(info));
  auto& list = command->Own<action::ListOptions>(factory, streams, view.resource);
  list.AddFlags(*command);
  command->flags().StringSlice("names", list.names, names_usage);
  command->OnRun([&list, print_list = view.print_list](const Strings& clusters) {
    printer::FatalWithRedColor();
    list.label_selector = util::BuildLabelSelectorByNames(list.label_selector, clusters);
    print_list(list);
  });
  return command;
}

// Without a usage text for it, the command has no --names.
cli::CommandPtr NewDescribeViewCmd(kube::Factory& factory, const term::Streams& streams,
                                   const backup::View& view, std::optional<std::string_view> names_usage,
                                   cli::CommandInfo info) {
  cli::CommandPtr command = NewCommandOnClusters(factory, std::move(info));
  auto& options = command->Own<backup::DescribeDPOptions>(factory, streams, view);
  auto& names = command->Own<Strings>();
  if (names_usage) command->flags().StringSlice("names", names, *names_usage);
  command->OnRun([&options, &names](const Strings& clusters) {
    printer::FatalWithRedColor();
    if (!names.empty()) return options.DescribeNamed(names);
    if (clusters.empty()) throw Error("missing cluster name or {} name", options.view.resource.plural);
    options.DescribeOfClusters(clusters);
  });
  return command;
}

// A named backup is deleted whichever cluster it belongs to.
void CompleteForDeleteBackup(action::DeleteOptions& options, const Strings& clusters) {
  if (clusters.empty()) throw Error("Missing cluster name");
  if (clusters.size() > 1) throw Error("Only supported delete the Backup of one cluster");
  if (!options.names.empty()) return;
  if (!options.force) throw Error("Missing --name as backup name.");
  options.label_selector = util::BuildLabelSelectorByNames(options.label_selector, clusters);
}

}  // namespace

cli::CommandPtr NewListBackupPolicyCmd(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandInfo info{
      .use = "list-backup-policies",
      .aliases = {"list-bp"},
      .summary = "List backups policies.",
      .example = R"(
        # list all backup policies
        quarx cluster list-backup-policies

        # using short cmd to list backup policy of the specified cluster
        quarx cluster list-bp mycluster)",
  };
  return NewListViewCmd(factory, streams, backup::kPolicyView, "The backup policy name to get the details.",
                        std::move(info));
}

cli::CommandPtr NewEditBackupPolicyCmd(kube::Factory& factory, const term::Streams& streams) {
  return backup::NewEditBackupPolicyCmd(factory, streams, R"(
    # edit backup policy
    quarx cluster edit-backup-policy <backup-policy-name>)");
}

cli::CommandPtr NewDescribeBackupPolicyCmd(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandInfo info{
      .use = "describe-backup-policy",
      .aliases = {"desc-bp"},
      .summary = "Describe backup policy",
      .example = R"(
        # describe the default backup policy of the cluster
        quarx cluster describe-backup-policy cluster-name)",
  };
  return NewDescribeViewCmd(factory, streams, backup::kPolicyView, "Backup policy names", std::move(info));
}

cli::CommandPtr NewCreateBackupCmd(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandInfo info{
      .use = "backup NAME",
      .summary = "Create a backup for the cluster.",
      .example = R"(
        # Create a backup for the cluster with a method of its default backup policy, run "quarx cluster describe-backup-policy mycluster" to show supported backup methods
        quarx cluster backup mycluster --method volume-snapshot

        # create a backup with specified backup policy, run "quarx cluster list-backup-policies mycluster" to show the cluster supported backup policies
        quarx cluster backup mycluster --method volume-snapshot --policy <backup-policy-name>

        # create a backup from a parent backup
        quarx cluster backup mycluster --method xtrabackup --parent-backup parent-backup-name)",
  };
  cli::CommandPtr command = NewCommandOnClusters(factory, std::move(info));
  auto& options = command->Own<backup::CreateBackupOptions>(factory, streams);
  options.create.AddCommonFlags(*command);
  options.AddFlags(*command);
  command->flags().String("name", options.spec.backupName, "Backup name");
  command->OnRun([&options](const Strings& args) {
    if (!args.empty()) options.create.name = args.front();
    options.Run("quarx cluster list-backups --names=");
  });
  return command;
}

cli::CommandPtr NewListBackupCmd(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandInfo info{
      .use = "list-backups",
      .aliases = {"ls-backup"},
      .summary = "List backups.",
      .example = R"(
        # list all backups
        quarx cluster list-backups

        # list all backups of the cluster
        quarx cluster list-backups <clusterName>

        # list the specified backups
        quarx cluster list-backups --names b1,b2)",
  };
  return NewListViewCmd(factory, streams, backup::kBackupView, "The backup name to get the details.",
                        std::move(info));
}

cli::CommandPtr NewDeleteBackupCmd(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandInfo info{
      .use = "delete-backup",
      .summary = "Delete a backup.",
      .example = R"(
        # delete a backup named backup-name
        quarx cluster delete-backup cluster-name --name backup-name)",
  };
  cli::CommandPtr command = NewCommandOnClusters(factory, std::move(info));
  auto& options = command->Own<action::DeleteOptions>(factory, streams, types::kBackups);
  command->flags().StringSlice("name", options.names, "Backup names");
  options.AddFlags(*command);
  command->OnRun([&options](const Strings& clusters) {
    printer::FatalWithRedColor();
    CompleteForDeleteBackup(options, clusters);
    options.Run();
  });
  return command;
}

cli::CommandPtr NewCreateRestoreCmd(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandPtr command = cli::NewCommand({
      .use = "restore",
      .summary = "Restore a new cluster from backup.",
      .example = R"(
        # restore a new cluster from a backup
        quarx cluster restore new-cluster-name --backup backup-name)",
  });
  auto& options = command->Own<backup::CreateRestoreOptions>(factory, streams);
  options.create.AddCommonFlags(*command);
  options.AddFlags(*command);
  cli::FlagSet& flags = command->flags();
  flags.String("backup", options.spec.backupName, "Backup name");
  flags.String("backup-namespace", options.spec.backupNamespace, "Backup namespace");
  flags.Bool("restore-after-cluster-running", options.spec.deferPostReadyUntilClusterRunning,
             "do the postReady phase when the cluster is Running rather than the component is Running.");
  command->OnRun([&options](const Strings& args) {
    if (!args.empty()) options.create.name = args.front();
    options.Run();
  });
  return command;
}

cli::CommandPtr NewDescribeBackupCmd(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandInfo info{
      .use = "describe-backup",
      .aliases = {"desc-backup"},
      .summary = "Describe a backup.",
      .example = R"(
        # describe backups of the cluster
        quarx cluster describe-backup <clusterName>

        # describe a backup
        quarx cluster describe-backup --names <backupName>)",
  };
  return NewDescribeViewCmd(factory, streams, backup::kBackupView, "Backup names", std::move(info));
}

cli::CommandPtr NewListRestoreCommand(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandInfo info{
      .use = "list-restores",
      .aliases = {"ls-restores"},
      .summary = "List restores.",
      .example = R"(
        # list all restores
        quarx cluster list-restores

        # list all restores of the cluster
        quarx cluster list-restores <clusterName>

        # list the specified restores
        quarx cluster list-restores --names r1,r2)",
  };
  return NewListViewCmd(factory, streams, backup::kRestoreView, "The restore name to get the details.",
                        std::move(info));
}

cli::CommandPtr NewRestoreDescribeCommand(kube::Factory& factory, const term::Streams& streams) {
  return NewDescribeViewCmd(
      factory, streams, backup::kRestoreView, std::nullopt,
      {.use = "describe-restore NAME", .aliases = {"desc-restore"}, .summary = "Describe a restore"});
}

}  // namespace quarx::cmd::cluster
