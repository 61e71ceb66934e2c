#pragma once

#include <string_view>

#include "lib/helm/cluster.h"
#include "lib/helm/release.h"

namespace quarx::helm {

// Runs the release's hooks for an event such as "pre-install", by weight and then by name, and notes each
// run in its hook. The timeout holds for each hook. The first failure ends it.
void RunHooks(const Cluster& cluster, Release& release, std::string_view event, Duration timeout);

}  // namespace quarx::helm
