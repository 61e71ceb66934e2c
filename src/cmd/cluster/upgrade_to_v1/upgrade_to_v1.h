// The command that moves a cluster from the legacy API to v1.
#pragma once

#include "lib/cli/command.h"
#include "lib/kube/factory.h"
#include "lib/term/streams.h"

namespace quarx::cmd::cluster::upgrade_to_v1 {

cli::CommandPtr NewUpgradeToV1Cmd(kube::Factory& factory, const term::Streams& streams);

}  // namespace quarx::cmd::cluster::upgrade_to_v1
