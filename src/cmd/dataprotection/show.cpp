#include "src/apis/dataprotection/v1alpha1/action_set.h"
#include "src/apis/dataprotection/v1alpha1/backup_policy_template.h"
#include "src/backup/commands.h"
#include "src/backup/views.h"
#include "src/cmd/dataprotection/subcommands.h"
#include "src/printer/times.h"
#include "src/util/completion.h"
#include "src/util/selectors.h"

namespace quarx::cmd::dataprotection {
namespace {

namespace dp = quarx::dataprotection::v1alpha1;

cli::CommandPtr NewListCmd(kube::Factory& factory, const term::Streams& streams, const backup::View& view,
                           std::string_view cluster_usage, cli::CommandInfo info) {
  cli::CommandPtr command = cli::NewCommand(std::move(info));
  auto& list = command->Own<action::ListOptions>(factory, streams, view.resource);
  auto& cluster = command->Own<std::string>();
  list.AddFlags(*command);
  command->flags().String("cluster", cluster, cluster_usage);
  command->CompleteArgs(util::ResourceNameCompletionFunc(factory, view.resource));
  command->OnRun([&list, &cluster, print_list = view.print_list](const Strings& args) {
    printer::FatalWithRedColor();
    if (!cluster.empty()) {
      list.label_selector = util::BuildLabelSelectorByNames(list.label_selector, {cluster});
    }
    list.names = args;
    print_list(list);
  });
  return command;
}

cli::CommandPtr NewDescribeCmd(kube::Factory& factory, const term::Streams& streams, const backup::View& view,
                               cli::CommandInfo info) {
  cli::CommandPtr command = cli::NewCommand(std::move(info));
  auto& options = command->Own<backup::DescribeDPOptions>(factory, streams, view);
  command->CompleteArgs(util::ResourceNameCompletionFunc(factory, view.resource));
  command->OnRun([&options](const Strings& args) {
    printer::FatalWithRedColor();
    if (args.empty()) throw Error("{} name should be specified", options.view.resource.plural);
    options.DescribeNamed(args);
  });
  return command;
}

void PrintPolicyTemplateList(action::ListOptions& list) {
  list.PrintObjectList<dp::BackupPolicyTemplate>(
      {"NAME", "SERVICE-KIND", "STATUS", "CREATED-TIME"},
      [](printer::TablePrinter& table, const dp::BackupPolicyTemplate& policy) {
        table.AddRow({policy.metadata.name, policy.spec.serviceKind, policy.status.phase,
                      printer::TimeFormat(policy.metadata.creationTimestamp)});
      });
}

void PrintActionSetList(action::ListOptions& list) {
  list.PrintObjectList<dp::ActionSet>(
      {"NAME", "BACKUP-TYPE", "STATUS", "CREATED-TIME"},
      [](printer::TablePrinter& table, const dp::ActionSet& set) {
        table.AddRow({set.metadata.name, set.spec.backupType, set.status.phase,
                      printer::TimeFormat(set.metadata.creationTimestamp)});
      });
}

}  // namespace

cli::CommandPtr NewListBackupCommand(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandInfo info{
      .use = "list-backups",
      .aliases = {"ls-backups"},
      .summary = "List backups.",
      .example = R"(
        # list all backups
        quarx dp list-backups

        # list all backups of specified cluster
        quarx dp list-backups --cluster mycluster)",
  };
  cli::CommandPtr command = NewListCmd(factory, streams, backup::kBackupView,
                                       "List backups in the specified cluster", std::move(info));
  util::RegisterClusterCompletionFunc(*command, factory);
  return command;
}

cli::CommandPtr NewListRestoreCommand(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandInfo info{
      .use = "list-restores",
      .aliases = {"ls-restores"},
      .summary = "List restores.",
      .example = R"(
        # list all restores
        quarx dp list-restores)",
  };
  cli::CommandPtr command = NewListCmd(factory, streams, backup::kRestoreView,
                                       "List restores in the specified cluster", std::move(info));
  util::RegisterClusterCompletionFunc(*command, factory);
  return command;
}

cli::CommandPtr NewListBackupPolicyCmd(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandInfo info{
      .use = "list-backup-policies",
      .aliases = {"list-bp"},
      .summary = "List backup policies",
      .example = R"(
        # list all backup policies
        quarx dp list-backup-policies)",
  };
  return NewListCmd(factory, streams, backup::kPolicyView, "The cluster name", std::move(info));
}

cli::CommandPtr NewListBackupPolicyTemplateCmd(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandInfo info{
      .use = "list-backup-policy-templates",
      .aliases = {"list-bpt"},
      .summary = "List backup policy templates",
      .example = R"(
        # list all backup policy template
        quarx dp list-bpt)",
  };
  return backup::NewClusterScopedListCmd(factory, streams, std::move(info), types::kBackupPolicyTemplates,
                                         PrintPolicyTemplateList);
}

cli::CommandPtr NewListActionSetCmd(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandInfo info{
      .use = "list-action-sets",
      .aliases = {"list-as"},
      .summary = "List actionsets",
      .example = R"(
        # list all action sets
        quarx dp list-as)",
  };
  return backup::NewClusterScopedListCmd(factory, streams, std::move(info), types::kActionSets,
                                         PrintActionSetList);
}

cli::CommandPtr NewBackupDescribeCommand(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandInfo info{
      .use = "describe-backup NAME",
      .aliases = {"desc-backup"},
      .summary = "Describe a backup",
      .example = R"(
        # describe a backup
        quarx dp describe-backup mybackup)",
  };
  return NewDescribeCmd(factory, streams, backup::kBackupView, std::move(info));
}

cli::CommandPtr NewRestoreDescribeCommand(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandInfo info{
      .use = "describe-restore NAME",
      .aliases = {"desc-restore"},
      .summary = "Describe a restore",
      .example = R"(
        # describe a restore
        quarx dp describe-restore <restoreName>)",
  };
  return NewDescribeCmd(factory, streams, backup::kRestoreView, std::move(info));
}

cli::CommandPtr NewDescribeBackupPolicyCmd(kube::Factory& factory, const term::Streams& streams) {
  return NewDescribeCmd(factory, streams, backup::kPolicyView,
                        {.use = "describe-backup-policy",
                         .aliases = {"desc-backup-policy"},
                         .summary = "Describe a backup policy"});
}

}  // namespace quarx::cmd::dataprotection
