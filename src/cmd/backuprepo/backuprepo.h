#pragma once

#include "lib/cli/command.h"
#include "lib/kube/factory.h"
#include "lib/term/streams.h"

namespace quarx::cmd::backuprepo {

cli::CommandPtr NewBackupRepoCmd(kube::Factory& factory, const term::Streams& streams);

// Its subcommands.
cli::CommandPtr NewCreateCommand(kube::Factory& factory, const term::Streams& streams);
cli::CommandPtr NewUpdateCommand(kube::Factory& factory, const term::Streams& streams);
cli::CommandPtr NewListCommand(kube::Factory& factory, const term::Streams& streams);
cli::CommandPtr NewDescribeCommand(kube::Factory& factory, const term::Streams& streams);
cli::CommandPtr NewDeleteCommand(kube::Factory& factory, const term::Streams& streams);
cli::CommandPtr NewListStorageProviderCommand(kube::Factory& factory, const term::Streams& streams);

}  // namespace quarx::cmd::backuprepo
