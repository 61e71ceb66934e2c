// Installing 1.x beside 0.9. The old release is told to share the cluster and is stopped, its cluster-wide
// objects go to the new release, and once that is installed the old one is started again.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "src/platform/install.h"

namespace quarx::platform {

// Refuses the namespace of the old release, and asks the user.
void PreCheckUpgradeFrom09(const InstallOptions& options, std::string_view installed);

// Tells the old release to share the cluster and stops its operators, hands its cluster-wide objects over,
// runs `install` for the new release, and then starts the old operators again. `check` comes after the
// values of the new release are complete, and before the first write, as do the checks of the old release's
// two upgrades; it gives the definitions that `install` puts in place, which the second of those renders
// beside. When it fails or is cancelled after the operators were stopped, the last line tells how to start
// them again.
void InstallBeside09(InstallOptions& options, const std::function<std::vector<Value>()>& check,
                     const std::function<void()>& install);

// The cluster-wide objects that the new release is given before its install, where they exist.
std::vector<helm::ObjectName> HandedOverObjects();

}  // namespace quarx::platform
