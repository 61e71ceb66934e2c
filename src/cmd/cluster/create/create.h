// The commands around cluster types.
#pragma once

#include "lib/cli/command.h"
#include "lib/kube/factory.h"
#include "lib/term/streams.h"

namespace quarx::cmd::cluster::create {

// Gets a subcommand for each cluster type when the command line reaches it.
cli::CommandPtr NewCreateCmd(kube::Factory& factory, const term::Streams& streams);

cli::CommandPtr NewRegisterCmd(const term::Streams& streams);

}  // namespace quarx::cmd::cluster::create
