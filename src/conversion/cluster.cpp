/*
 * Converts a cluster from the legacy form to v1 and back. On the way out, fields of the same name
 * are copied, ChangesToCluster sets what v1 names or shapes differently, and FromCluster gathers
 * the legacy values for the annotation. On the way back, ToCluster lays those values over a plain
 * copy of the hub. Components, shardings and component statuses are stored by name, so a list that
 * was reordered in between still gets the right values.
 */
#include "lib/data/record_fields.h"
#include "src/apis/increment.h"
#include "src/conversion/conversion.h"
#include "src/conversion/scheduling.h"

namespace quarx::conversion {
namespace {

namespace legacy = apps::v1alpha1;
namespace v1 = apps::v1;

// Names the shardings whose pods must be kept apart.
constexpr char kShardPodAntiAffinityAnnotation[] = "apps.dorvane.io/shard-pod-anti-affinity";

// What a component, or the template of a sharding, does not have in v1, or has in another shape.
struct ClusterCompConverter {
  std::string componentDefRef;
  std::optional<legacy::ClassDefRef> classDefRef;
  Strings enabledLogs;
  std::optional<legacy::Affinity> affinity;
  std::vector<kube::Toleration> tolerations;
  std::optional<legacy::ClusterSwitchPolicy> switchPolicy;
  std::optional<legacy::UserResourceRefs> userResourceRefs;
  std::optional<std::string> updateStrategy;
  std::optional<legacy::InstanceUpdateStrategy> instanceUpdateStrategy;
  std::optional<bool> monitor;

  static data::FieldTable Fields();
};

struct ClusterSpecConverter {
  std::string clusterDefinitionRef;
  std::string clusterVersionRef;
  // Stored though v1 has the field as well: kHalt turns into kDoNotTerminate there, and the hub
  // alone could not tell which of the two it was.
  std::string terminationPolicy;
  std::optional<legacy::Affinity> affinity;
  std::vector<kube::Toleration> tolerations;
  std::string tenancy;
  std::string availabilityPolicy;
  std::optional<int32_t> replicas;
  legacy::ClusterResources resources;
  legacy::ClusterStorage storage;
  std::optional<legacy::ClusterNetwork> network;
  // Both by name.
  Map<ClusterCompConverter> components;
  Map<ClusterCompConverter> shardings;

  static data::FieldTable Fields();
};

struct ClusterCompStatusConverter {
  std::optional<bool> podsReady;
  std::optional<kube::Timestamp> podsReadyTime;
  std::vector<workloads::v1alpha1::MemberStatus> membersStatus;

  static data::FieldTable Fields();
};

struct ClusterStatusConverter {
  // The legacy status already has its components by name, so CopyFields fills this map without a
  // loop.
  Map<ClusterCompStatusConverter> components;

  static data::FieldTable Fields();
};

// What the annotation holds.
struct ClusterConverter {
  ClusterSpecConverter spec;
  ClusterStatusConverter status;

  static data::FieldTable Fields();
};

FIELDS(ClusterCompConverter, NOT_EMPTY(componentDefRef), WHEN_SET(classDefRef), NOT_EMPTY(enabledLogs),
       WHEN_SET(affinity), NOT_EMPTY(tolerations), WHEN_SET(switchPolicy), WHEN_SET(userResourceRefs),
       WHEN_SET(updateStrategy), WHEN_SET(instanceUpdateStrategy), WHEN_SET(monitor))

FIELDS(ClusterSpecConverter, NOT_EMPTY(clusterDefinitionRef), NOT_EMPTY(clusterVersionRef),
       ALWAYS(terminationPolicy), WHEN_SET(affinity), NOT_EMPTY(tolerations), NOT_EMPTY(tenancy),
       NOT_EMPTY(availabilityPolicy), WHEN_SET(replicas), ALWAYS(resources), ALWAYS(storage),
       WHEN_SET(network), NOT_EMPTY(components), NOT_EMPTY(shardings))

FIELDS(ClusterCompStatusConverter, WHEN_SET(podsReady), WHEN_SET(podsReadyTime), NOT_EMPTY(membersStatus))

FIELDS(ClusterStatusConverter, NOT_EMPTY(components))

FIELDS(ClusterConverter, ALWAYS(spec), ALWAYS(status))

ClusterConverter FromCluster(const legacy::Cluster& cluster) {
  // Fills the plain members of the spec and the status. Components and shardings are lists in the
  // legacy spec, so the loops below key them by name; of two with the same name the later one
  // wins.
  auto change = data::CopyFields<ClusterConverter>(cluster);
  for (const legacy::ClusterComponentSpec& component : cluster.spec.componentSpecs) {
    change.spec.components[component.name] = data::CopyFields<ClusterCompConverter>(component);
  }
  for (const legacy::ShardingSpec& sharding : cluster.spec.shardingSpecs) {
    change.spec.shardings[sharding.name] = data::CopyFields<ClusterCompConverter>(sharding.template_);
  }
  return change;
}

template <class Change, class T>
void RestoreByName(const Map<Change>& changes, const std::string& name, T& record) {
  // A record without an entry, such as a component that was added to the v1 object, stays as
  // copied.
  if (const auto change = changes.find(name); change != changes.end()) apis::Restore(change->second, record);
}

// The shardings have to be in the cluster already, because values are restored only into records
// that exist. Stored values whose name is gone are dropped.
void ToCluster(const ClusterConverter& change, legacy::Cluster& cluster) {
  apis::Restore(change.spec, cluster.spec);
  for (legacy::ClusterComponentSpec& component : cluster.spec.componentSpecs) {
    RestoreByName(change.spec.components, component.name, component);
  }
  for (legacy::ShardingSpec& sharding : cluster.spec.shardingSpecs) {
    RestoreByName(change.spec.shardings, sharding.name, sharding.template_);
  }
  for (auto& [name, status] : cluster.status.components) {
    RestoreByName(change.status.components, name, status);
  }
}

// Derives a scheduling policy unless the cluster or the component has one. Tells whether the derived one
// requires anti-affinity.
bool ToComponentSpec(const legacy::Cluster& cluster, const std::string& name,
                     const legacy::ClusterComponentSpec& component, v1::ClusterComponentSpec& target) {
  // The component's own policy is looked for in `target`, which must therefore hold the copied
  // fields before the call.
  if (cluster.spec.schedulingPolicy || target.schedulingPolicy) return false;
  const std::optional<legacy::Affinity> affinity = EffectiveAffinity(cluster.spec, component);
  target.schedulingPolicy = ToSchedulingPolicy(affinity, component.tolerations, cluster.metadata.name, name);
  // False too when the policy comes from tolerations alone.
  return affinity && RequiresAntiAffinity(*affinity);
}

// Appends the shardings to the hub, whose list of them has another name than the legacy one. Two
// shardings "a" and "c" that require anti-affinity give the annotation "a,c".
void ToShardings(const legacy::Cluster& cluster, v1::Cluster& hub) {
  Strings kept_apart;
  for (const legacy::ShardingSpec& sharding : cluster.spec.shardingSpecs) {
    auto& target = hub.spec.shardings.emplace_back(data::CopyFields<v1::ClusterSharding>(sharding));
    if (ToComponentSpec(cluster, sharding.name, sharding.template_, target.template_)) {
      kept_apart.push_back(sharding.name);
    }
  }
  if (!kept_apart.empty()) hub.metadata.annotations[kShardPodAntiAffinityAnnotation] = Join(kept_apart, ",");
}

// Expects a hub fresh from CopyCommonFields: services and components are paired by index, so the
// lists must agree in length and order.
void ChangesToCluster(const legacy::Cluster& cluster, v1::Cluster& hub) {
  const legacy::ClusterSpec& spec = cluster.spec;
  hub.spec.clusterDef = spec.clusterDefinitionRef;
  if (spec.terminationPolicy == legacy::kHalt) hub.spec.terminationPolicy = v1::kDoNotTerminate;
  for (size_t i = 0; i < spec.services.size(); ++i) {
    std::string& selector = hub.spec.services[i].componentSelector;
    // v1 gets one selector for both uses; a sharding's name fills it only where no component is
    // named.
    if (selector.empty()) selector = spec.services[i].shardingSelector;
  }
  for (size_t i = 0; i < spec.componentSpecs.size(); ++i) {
    const legacy::ClusterComponentSpec& component = spec.componentSpecs[i];
    ToComponentSpec(cluster, component.name, component, hub.spec.componentSpecs[i]);
  }
  ToShardings(cluster, hub);
}

}  // namespace

v1::Cluster ConvertTo(const legacy::Cluster& cluster) {
  auto hub = apis::CopyCommonFields<v1::Cluster>(cluster);
  ChangesToCluster(cluster, hub);
  apis::PutIncrement(FromCluster(cluster), hub.metadata);
  return hub;
}

legacy::Cluster ConvertFrom(v1::Cluster& hub) {
  auto cluster = apis::CopyCommonFields<legacy::Cluster>(hub);
  const auto change = apis::TakeIncrement<ClusterConverter>(hub.metadata, cluster.metadata);
  if (!change) return cluster;

  // The list has another name in v1, so the copy above did not fill it. This comes before
  // ToCluster, which restores the stored template values into these entries.
  for (const v1::ClusterSharding& sharding : hub.spec.shardings) {
    cluster.spec.shardingSpecs.push_back(data::CopyFields<legacy::ShardingSpec>(sharding));
  }
  ToCluster(*change, cluster);
  // Comes after the restore so that the hub's value wins: with "a" stored and "b" in the hub the
  // result is "b". An empty one leaves the stored name.
  if (!hub.spec.clusterDef.empty()) cluster.spec.clusterDefinitionRef = hub.spec.clusterDef;
  return cluster;
}

}  // namespace quarx::conversion
