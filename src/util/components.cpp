/*
 * Treats a cluster's components and shardings as one space of names, and leads from a name to the
 * component definition behind it. The names come from the cluster object in hand; the server is
 * asked only for the definitions. The annotation helper stands apart: it takes the name of a
 * Component object and changes that object on the server.
 */
#include "src/util/components.h"

#include "src/apis/apps/v1/sharding_definition.h"

namespace quarx::util {
namespace {

// The empty name, which the client refuses, when the cluster has no such part.
std::string DefinitionName(const apps::v1::ClusterSpec& spec, std::string_view name) {
  // Components come first, so one hides a sharding of the same name.
  if (const auto* component = FindByName(spec.componentSpecs, name)) return component->componentDef;
  if (const auto* sharding = FindByName(spec.shardings, name)) return sharding->template_.componentDef;
  return "";
}

}  // namespace

Strings GetComponentsOrShards(const apps::v1::Cluster& cluster) {
  Strings names;
  for (const auto& component : cluster.spec.componentSpecs) names.push_back(component.name);
  for (const auto& sharding : cluster.spec.shardings) names.push_back(sharding.name);
  return names;
}

apps::v1::ComponentDefinition GetComponentDefByCompName(const kube::Client& client,
                                                        const apps::v1::Cluster& cluster,
                                                        std::string_view name) {
  return client.Get<apps::v1::ComponentDefinition>("", DefinitionName(cluster.spec, name));
}

std::string ShardingComponentDef(const kube::Client& client, const apps::v1::ClusterSharding& sharding) {
  // The answer is then in the cluster itself, and no request is made.
  if (sharding.shardingDef.empty()) return sharding.template_.componentDef;
  return client.Get<apps::v1::ShardingDefinition>("", sharding.shardingDef).spec.template_.compDef;
}

void AddAnnotationToComponentOrShard(const kube::Client& client, std::string_view name, std::string_view ns,
                                     std::string_view key, std::string_view value) {
  Value component = WithContext(fmt::format("failed to get component {}", name),
                                [&] { return client.Get(types::kComponents, ns, name); });
  // The whole object was read and goes back with this one entry set, so its other fields are sent
  // as they were read.
  data::Set(component, {"metadata", "annotations", key}, Value(value));
  WithContext(fmt::format("failed to update component {} with annotation {}", name, key),
              [&] { client.Update(types::kComponents, ns, component); });
}

}  // namespace quarx::util
