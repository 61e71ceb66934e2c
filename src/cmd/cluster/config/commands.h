// The commands that show and change the configuration of a cluster's database engines.
#pragma once

#include "lib/cli/command.h"
#include "lib/kube/factory.h"
#include "lib/term/streams.h"

namespace quarx::cmd::cluster::config {

cli::CommandPtr NewReconfigureCmd(kube::Factory& factory, const term::Streams& streams);
cli::CommandPtr NewEditConfigureCmd(kube::Factory& factory, const term::Streams& streams);
cli::CommandPtr NewDescribeReconfigureCmd(kube::Factory& factory, const term::Streams& streams);
cli::CommandPtr NewExplainReconfigureCmd(kube::Factory& factory, const term::Streams& streams);

}  // namespace quarx::cmd::cluster::config
