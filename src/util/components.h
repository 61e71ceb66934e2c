// The components and shardings of a cluster.
#pragma once

#include <string_view>

#include "lib/kube/client.h"
#include "src/apis/apps/v1/cluster.h"
#include "src/apis/apps/v1/component_definition.h"

namespace quarx::util {

// The names of the components, then those of the shardings.
Strings GetComponentsOrShards(const apps::v1::Cluster& cluster);

// The definition of the component of that name, or else of the sharding. Throws when there is neither.
apps::v1::ComponentDefinition GetComponentDefByCompName(const kube::Client& client,
                                                        const apps::v1::Cluster& cluster,
                                                        std::string_view name);

// The component definition that the shards run on: that which the sharding definition's template names
// when the sharding names one, else that of its own template. Empty when the sharding definition names none;
// throws when it cannot be read.
std::string ShardingComponentDef(const kube::Client& client, const apps::v1::ClusterSharding& sharding);

// `name` is that of the Component object: "<cluster>-<component>".
void AddAnnotationToComponentOrShard(const kube::Client& client, std::string_view name, std::string_view ns,
                                     std::string_view key, std::string_view value);

}  // namespace quarx::util
