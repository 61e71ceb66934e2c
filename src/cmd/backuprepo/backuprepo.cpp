#include "src/cmd/backuprepo/backuprepo.h"

namespace quarx::cmd::backuprepo {

cli::CommandPtr NewBackupRepoCmd(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandPtr group = cli::NewCommand({.use = "backuprepo COMMAND", .summary = "BackupRepo command."});
  group->Add(NewCreateCommand(factory, streams));
  group->Add(NewUpdateCommand(factory, streams));
  group->Add(NewListCommand(factory, streams));
  group->Add(NewDescribeCommand(factory, streams));
  group->Add(NewDeleteCommand(factory, streams));
  group->Add(NewListStorageProviderCommand(factory, streams));
  return group;
}

}  // namespace quarx::cmd::backuprepo
