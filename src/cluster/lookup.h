// Finding a cluster, and the components and instances that it is made of.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "lib/kube/client.h"
#include "src/apis/apps/v1/cluster.h"
#include "src/apis/apps/v1/component.h"

namespace quarx::cluster {

// The client's error is passed on unchanged, so kube::IsNotFound tells a missing cluster.
apps::v1::Cluster GetClusterByName(const kube::Client& client, std::string_view name, std::string_view ns);

// Selects what is labelled as belonging to that cluster.
std::string InstanceSelector(std::string_view cluster);
// Selects what is labelled as belonging to any of these clusters; where they are too many to name, what is
// labelled with any cluster at all.
std::string InstanceSelector(const std::set<std::string_view>& clusters);
// Narrowed to what also has that value in that label.
std::string InstanceSelector(std::string_view cluster, std::string_view label, std::string_view value);

// One Component for each shard.
std::vector<apps::v1::Component> ListShardingComponents(const kube::Client& client, std::string_view cluster,
                                                        std::string_view ns, std::string_view sharding);

struct ComponentPair {
  std::string component_name;
  std::string component_def_name;
  // Empty unless the component is a shard.
  std::string sharding_name;
};

// One for each shard. Throws when the sharding has none.
std::vector<ComponentPair> GetShardingComponentPairs(const kube::Client& client,
                                                     const apps::v1::Cluster& cluster,
                                                     const apps::v1::ClusterSharding& sharding);

// The components, then the shards.
std::vector<ComponentPair> GetClusterComponentPairs(const kube::Client& client,
                                                    const apps::v1::Cluster& cluster);

// "mysql" or, for a shard, "data(data-x1)".
std::string ComponentDisplayName(std::string_view component, std::string_view sharding);

struct InstanceRole {
  std::string name;
  std::string role;
};

// The pods of a component or, given none, of the whole cluster, with primaries and leaders first. Empty when
// they cannot be listed.
std::vector<InstanceRole> GetInstanceInfoByList(const kube::Client& client, std::string_view cluster,
                                                std::string_view component, std::string_view ns);

}  // namespace quarx::cluster
