#include "src/cmd/dataprotection/dataprotection.h"

#include "src/backup/commands.h"
#include "src/cmd/dataprotection/subcommands.h"

namespace quarx::cmd::dataprotection {

cli::CommandPtr NewDataProtectionCmd(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandPtr group = cli::NewCommand(
      {.use = "dataprotection command", .aliases = {"dp"}, .summary = "Data protection command."});
  // Under a heading of their own, the help keeps them in this order.
  group->BeginGroup("Available Commands:");
  group->Add(NewBackupCommand(factory, streams));
  group->Add(NewBackupDeleteCommand(factory, streams));
  group->Add(NewBackupDescribeCommand(factory, streams));
  group->Add(NewListBackupCommand(factory, streams));
  group->Add(NewRestoreCommand(factory, streams));
  group->Add(NewListBackupPolicyCmd(factory, streams));
  group->Add(NewDescribeBackupPolicyCmd(factory, streams));
  group->Add(backup::NewEditBackupPolicyCmd(factory, streams, R"(
    # edit backup policy
    quarx dp edit-backup-policy <backup-policy-name>)"));
  group->Add(NewListBackupPolicyTemplateCmd(factory, streams));
  group->Add(NewListRestoreCommand(factory, streams));
  group->Add(NewRestoreDescribeCommand(factory, streams));
  group->Add(NewListActionSetCmd(factory, streams));
  return group;
}

}  // namespace quarx::cmd::dataprotection
