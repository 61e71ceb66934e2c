/*
 * Builds the label selectors that find a cluster's objects, and lists its shards and pods with
 * them. Plain components are read from the cluster's spec, but the names of shards are known only
 * from the Component objects on the server, so each sharding costs one list request. Failures of
 * the client reach the caller, except while listing instances, where they are dropped.
 */
#include "src/cluster/lookup.h"

#include "lib/kube/pod.h"
#include "src/types/labels.h"
#include "src/util/errors.h"
#include "src/util/selectors.h"

namespace quarx::cluster {

using apps::v1::Cluster;
using apps::v1::Component;

Cluster GetClusterByName(const kube::Client& client, std::string_view name, std::string_view ns) {
  return client.Get<Cluster>(ns, name);
}

std::string InstanceSelector(std::string_view cluster) {
  return fmt::format("{}={}", types::kAppInstanceLabel, cluster);
}

std::string InstanceSelector(const std::set<std::string_view>& clusters) {
  // A selector is part of the request's address, which servers bound.
  constexpr size_t kNamedAtMost = 100;
  // One name gives the form `key=a`, two give `key in (a,b)`. An empty set would give `key in ()`,
  // which Kubernetes rejects, so such a selector must not be sent.
  if (clusters.size() == 1) return InstanceSelector(*clusters.begin());
  // The bare key matches whatever the label's value is, so with 101 names the caller also receives
  // objects of other clusters and has to drop them itself.
  if (clusters.size() > kNamedAtMost) return types::kAppInstanceLabel;
  return fmt::format("{} in ({})", types::kAppInstanceLabel, fmt::join(clusters, ","));
}

std::string InstanceSelector(std::string_view cluster, std::string_view label, std::string_view value) {
  // The comma means that both terms must hold.
  return fmt::format("{},{}={}", InstanceSelector(cluster), label, value);
}

std::vector<Component> ListShardingComponents(const kube::Client& client, std::string_view cluster,
                                              std::string_view ns, std::string_view sharding) {
  return client.List<Component>(
      ns, {.label_selector = InstanceSelector(cluster, types::kShardingNameLabel, sharding)});
}

std::vector<ComponentPair> GetShardingComponentPairs(const kube::Client& client, const Cluster& cluster,
                                                     const apps::v1::ClusterSharding& sharding) {
  std::vector<ComponentPair> pairs;
  for (const Component& shard :
       ListShardingComponents(client, cluster.metadata.name, cluster.metadata.namespace_, sharding.name)) {
    // Only the component's name comes from the shard's object. The definition is that of the
    // sharding's template, the same for all its shards.
    pairs.push_back({ValueOf(shard.metadata.labels, types::kComponentNameLabel),
                     sharding.template_.componentDef, sharding.name});
  }
  if (pairs.empty()) {
    throw Error("cannot find any component objects for sharding component \"{}\"", sharding.name);
  }
  return pairs;
}

std::vector<ComponentPair> GetClusterComponentPairs(const kube::Client& client, const Cluster& cluster) {
  std::vector<ComponentPair> pairs;
  for (const auto& component : cluster.spec.componentSpecs) {
    pairs.push_back({component.name, component.componentDef});
  }
  for (const auto& sharding : cluster.spec.shardings) {
    // A sharding without shards throws here, so the caller gets no partial list.
    const std::vector<ComponentPair> shards = GetShardingComponentPairs(client, cluster, sharding);
    pairs.insert(pairs.end(), shards.begin(), shards.end());
  }
  return pairs;
}

std::string ComponentDisplayName(std::string_view component, std::string_view sharding) {
  return sharding.empty() ? std::string(component) : fmt::format("{}({})", sharding, component);
}

std::vector<InstanceRole> GetInstanceInfoByList(const kube::Client& client, std::string_view cluster,
                                                std::string_view component, std::string_view ns) {
  std::string selector = util::BuildLabelSelectorByNames("", {std::string(cluster)});
  if (!component.empty()) selector = util::BuildComponentNameLabels(selector, {std::string(component)});

  std::vector<kube::Pod> pods;
  // `pods` is assigned only after the list has succeeded. A failure therefore looks to the caller
  // just like a component without pods.
  util::IgnoreFailure([&] { pods = client.List<kube::Pod>(ns, {.label_selector = selector}); });

  std::vector<InstanceRole> instances;
  for (const kube::Pod& pod : pods) {
    const std::string& role = ValueOf(pod.metadata.labels, types::kRoleLabel);
    const bool leads = role == "primary" || role == "leader";
    // Inserting at the front reverses the leading pods among themselves: a (leader), b (follower),
    // c (primary) come out as c, a, b.
    instances.insert(leads ? instances.begin() : instances.end(), {pod.metadata.name, role});
  }
  return instances;
}

}  // namespace quarx::cluster
