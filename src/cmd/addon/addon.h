// The commands for add-ons: the packages, such as database engines, that the platform's operator installs.
// They only write Addon objects; the operator does the rest.
#pragma once

#include "lib/cli/command.h"
#include "lib/kube/factory.h"
#include "lib/term/streams.h"

namespace quarx::cmd::addon {

cli::CommandPtr NewAddonCmd(kube::Factory& factory, const term::Streams& streams);

}  // namespace quarx::cmd::addon
