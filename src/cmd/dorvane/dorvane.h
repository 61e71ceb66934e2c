#pragma once

#include "lib/cli/command.h"
#include "lib/kube/factory.h"
#include "lib/term/streams.h"

namespace quarx::cmd::dorvane {

cli::CommandPtr NewDorvaneCmd(kube::Factory& factory, const term::Streams& streams);

}  // namespace quarx::cmd::dorvane
