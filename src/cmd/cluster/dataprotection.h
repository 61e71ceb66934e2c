// The commands for backups and restores. In this group the arguments name clusters, and flags name the
// objects that belong to them.
#pragma once

#include "lib/cli/command.h"
#include "lib/kube/factory.h"
#include "lib/term/streams.h"

namespace quarx::cmd::cluster {

cli::CommandPtr NewListBackupPolicyCmd(kube::Factory& factory, const term::Streams& streams);
cli::CommandPtr NewEditBackupPolicyCmd(kube::Factory& factory, const term::Streams& streams);
cli::CommandPtr NewDescribeBackupPolicyCmd(kube::Factory& factory, const term::Streams& streams);
cli::CommandPtr NewCreateBackupCmd(kube::Factory& factory, const term::Streams& streams);
cli::CommandPtr NewListBackupCmd(kube::Factory& factory, const term::Streams& streams);
cli::CommandPtr NewDeleteBackupCmd(kube::Factory& factory, const term::Streams& streams);
cli::CommandPtr NewCreateRestoreCmd(kube::Factory& factory, const term::Streams& streams);
cli::CommandPtr NewDescribeBackupCmd(kube::Factory& factory, const term::Streams& streams);
cli::CommandPtr NewListRestoreCommand(kube::Factory& factory, const term::Streams& streams);
cli::CommandPtr NewRestoreDescribeCommand(kube::Factory& factory, const term::Streams& streams);

}  // namespace quarx::cmd::cluster
