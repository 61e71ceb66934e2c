#pragma once

#include <vector>

#include "lib/term/streams.h"
#include "src/cmd/addon/labels.h"

namespace quarx::cmd::addon {

// Installs the command plug-ins that an add-on offers, or upgrades them, adding the indexes that they come
// from. It throws only when the plug-in home cannot be set up; other failures are printed.
void InstallAndUpgradePlugins(const std::vector<ext::CliPlugin>& plugins, const term::Streams& streams);

}  // namespace quarx::cmd::addon
