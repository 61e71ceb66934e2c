#pragma once

#include "lib/cli/command.h"
#include "lib/kube/factory.h"
#include "lib/term/streams.h"

namespace quarx::cmd::dataprotection {

cli::CommandPtr NewDataProtectionCmd(kube::Factory& factory, const term::Streams& streams);

}  // namespace quarx::cmd::dataprotection
