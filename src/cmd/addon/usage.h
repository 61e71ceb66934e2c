// Which database clusters depend on an add-on.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lib/kube/client.h"
#include "lib/term/streams.h"
#include "src/util/string_set.h"

namespace quarx::cmd::addon {

// Whether the add-on's Helm release made the object.
bool BelongsToAddon(const Value& object, std::string_view addon);

// The names of the component definitions that the add-on's release made.
util::StringSet ListAddonDefinitions(const kube::Client& client, const std::string& addon);

// What a cluster can be made of that the add-on's release made.
struct AddonDefinitions {
  util::StringSet component_defs;
  util::StringSet sharding_defs;
  util::StringSet cluster_defs;
};

// A platform that serves no sharding or cluster definitions has none of them.
AddonDefinitions ListAllAddonDefinitions(const kube::Client& client, const std::string& addon);

// Those of `definitions` that a component may run on when it names `component_def`: that one when it is
// among them, or else every one that it fits as a prefix or a pattern.
util::StringSet DefinitionsNamedBy(std::string_view component_def, const util::StringSet& definitions);

struct ClusterUsage {
  std::string name;
  std::string namespace_;
  // The cluster definition that its label names. An add-on has the name of its cluster definition.
  std::string addon;
  // That of `spec.clusterDef`, which the operator labels only once it reconciles the cluster.
  std::string cluster_def;
  // One for each component and each sharding, and one more for a sharding whose sharding definition names
  // another than its template does.
  Strings component_defs;
  // Those that the shardings name.
  Strings sharding_defs;

  // By its label, its cluster definition, a sharding definition, or a component or sharding that runs on one
  // of the add-on's component definitions: a cluster that was put together from components has no label.
  bool Uses(std::string_view addon_name, const AddonDefinitions& definitions) const;
};

// Of all namespaces. Nothing else in a cluster is read, so nothing else can keep it from being counted.
std::vector<ClusterUsage> ListClusterUsage(const kube::Client& client);

// When clusters use any of the add-ons, it lists them and has the user type the names of those add-ons.
// Throws when the user gives up.
void CheckAddonUsedByCluster(const kube::Client& client, const Strings& addons, const term::Streams& streams);

}  // namespace quarx::cmd::addon
