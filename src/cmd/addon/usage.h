// Which database clusters depend on an add-on.
#pragma once

#include <string>
#include <vector>

#include "lib/kube/client.h"
#include "lib/term/streams.h"

namespace quarx::cmd::addon {

struct ClusterUsage {
  std::string name;
  std::string namespace_;
  // The cluster definition that its label names. An add-on has the name of its cluster definition.
  std::string addon;
  // One for each component and each sharding.
  Strings component_defs;
};

// Of all namespaces. Nothing else in a cluster is read, so nothing else can keep it from being counted.
std::vector<ClusterUsage> ListClusterUsage(const kube::Client& client, const std::string& selector = {});

// When clusters are labelled with any of the add-ons, it lists them and has the user type the names of those
// add-ons. Throws when the user gives up.
void CheckAddonUsedByCluster(const kube::Client& client, const Strings& addons, const term::Streams& streams);

}  // namespace quarx::cmd::addon
