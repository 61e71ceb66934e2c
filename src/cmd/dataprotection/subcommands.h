// In this group the arguments name the objects, and --cluster names their cluster.
#pragma once

#include "lib/cli/command.h"
#include "lib/kube/factory.h"
#include "lib/term/streams.h"

namespace quarx::cmd::dataprotection {

// Those that change something (change.cpp).
cli::CommandPtr NewBackupCommand(kube::Factory& factory, const term::Streams& streams);
cli::CommandPtr NewBackupDeleteCommand(kube::Factory& factory, const term::Streams& streams);
cli::CommandPtr NewRestoreCommand(kube::Factory& factory, const term::Streams& streams);

// Those that only show (show.cpp).
cli::CommandPtr NewListBackupCommand(kube::Factory& factory, const term::Streams& streams);
cli::CommandPtr NewListRestoreCommand(kube::Factory& factory, const term::Streams& streams);
cli::CommandPtr NewListBackupPolicyCmd(kube::Factory& factory, const term::Streams& streams);
cli::CommandPtr NewListBackupPolicyTemplateCmd(kube::Factory& factory, const term::Streams& streams);
cli::CommandPtr NewListActionSetCmd(kube::Factory& factory, const term::Streams& streams);
cli::CommandPtr NewBackupDescribeCommand(kube::Factory& factory, const term::Streams& streams);
cli::CommandPtr NewRestoreDescribeCommand(kube::Factory& factory, const term::Streams& streams);
cli::CommandPtr NewDescribeBackupPolicyCmd(kube::Factory& factory, const term::Streams& streams);

}  // namespace quarx::cmd::dataprotection
