// The objects that a cluster type's chart renders.
#pragma once

#include <vector>

#include "lib/kube/discovery.h"
#include "src/util/scheduling.h"

namespace quarx::cluster {

struct ObjectInfo {
  kube::RestMapping mapping;
  Value object;

  bool IsCluster() const;
};

// Keeps the order of the documents and skips the empty ones. Throws on a kind that the server does not serve.
std::vector<ObjectInfo> GetObjectsInfo(kube::Discovery& discovery, const Strings& documents);

// Throws unless a rendered Cluster is well-formed as far as we touch it, and names a definition to build on.
// `type` is for the message.
void CheckRenderedCluster(const Value& cluster, std::string_view type);

// Gives the policy to every component and sharding template that has a name, in place of what the chart
// rendered. Options that make no policy change nothing.
void ApplySchedulingPolicy(Value& cluster, std::string_view cluster_name,
                           const util::SchedulingOptions& options);

}  // namespace quarx::cluster
