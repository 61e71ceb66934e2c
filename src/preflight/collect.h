// Runs the collectors of the specs: those of the cluster, then those of this machine.
#pragma once

#include <optional>

#include "lib/kube/factory.h"
#include "src/preflight/collected_files.h"
#include "src/preflight/progress.h"
#include "src/preflight/specs.h"

namespace quarx::preflight {

// The keys of the configuration store that steer collection.
inline constexpr char kNamespaceKey[] = "namespace";
inline constexpr char kSinceKey[] = "since";
inline constexpr char kSinceTimeKey[] = "since-time";
inline constexpr char kSelectorKey[] = "selector";
// True unless it is set.
inline constexpr char kCollectWithoutPermissionsKey[] = "collect-without-permissions";

// Each is absent when its spec has no collectors; the analyzers of that spec are then not run.
struct Collected {
  std::optional<CollectedFiles> cluster;
  std::optional<CollectedFiles> host;
};

// A collector that fails is only reported, and the analyzers find its files missing.
Collected CollectPreflight(kube::Factory& factory, const Specs& specs, const Progress& progress);

}  // namespace quarx::preflight
