// Installing 1.x beside 0.9. The old release is told to share the cluster and is stopped, its cluster-wide
// objects go to the new release, and once that is installed the old one is started again.
#pragma once

#include <string>
#include <string_view>

#include "src/platform/install.h"

namespace quarx::platform {

// Refuses the namespace of the old release, and asks the user.
void PreCheckUpgradeFrom09(const InstallOptions& options, std::string_view installed);

// All that comes before the new release. Gives the namespace of the old one.
std::string PreInstallWhenUpgradeFrom09(InstallOptions& options);

// Upgrades the old release in place to share the cluster, which also starts what was stopped. With an empty
// namespace it must be the only release.
void ConfigDV09(const Options& options, std::string_view ns);

}  // namespace quarx::platform
