#pragma once

#include "lib/cli/command.h"
#include "lib/data/value.h"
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

// By the names of create's flags, the values that each takes, as a schema, for those that may stand for a
// provider's parameter of the same name.
Map<Value> ValuesOfCreateFlags();

}  // namespace quarx::cmd::backuprepo
