#pragma once

#include "lib/cli/flags.h"
#include "lib/kube/factory.h"

namespace quarx::cmd::root {

// The flags that say which cluster to talk to and as whom, bound to the factory, with their completions.
void AddConnectionFlags(cli::FlagSet& flags, kube::Factory& factory);

}  // namespace quarx::cmd::root
