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

// Those of `definitions` that a component may run on when it names `component_def`: that one when it is
// among them, or else every one that it fits as a prefix or a pattern.
util::StringSet DefinitionsNamedBy(std::string_view component_def, const util::StringSet& definitions);

struct ClusterUsage {
  std::string name;
  std::string namespace_;
  // The cluster definition that its label names. An add-on has the name of its cluster definition.
  std::string addon;
  // One for each component and each sharding.
  Strings component_defs;

  // By its label, or by a component or sharding that names one of the add-on's definitions: a cluster that
  // was put together from components has no label.
  bool Uses(std::string_view addon_name, const util::StringSet& definitions) const;
};

// Of all namespaces. Nothing else in a cluster is read, so nothing else can keep it from being counted.
std::vector<ClusterUsage> ListClusterUsage(const kube::Client& client);

// When clusters use any of the add-ons, it lists them and has the user type the names of those add-ons.
// Throws when the user gives up.
void CheckAddonUsedByCluster(const kube::Client& client, const Strings& addons, const term::Streams& streams);

}  // namespace quarx::cmd::addon
