/*
 * Checks the horizontal scaling entries of a request against the cluster and throws an Error at
 * the first broken rule, changing neither. For a component or sharding that an entry names, a
 * Target is filled with its limits and its shape before the request, and ValidateEntry then checks
 * either a new number of shards or the scaling in and out. Both directions share SumOfChanges and
 * TotalChange, with a Direction supplying the wording and the extra rule for removals.
 */
#include "src/apis/operations/v1alpha1/horizontal_scaling_validation.h"

#include <iterator>

#include "lib/base/error.h"
#include "src/apis/apps/v1/component_definition.h"
#include "src/apis/apps/v1/sharding_definition.h"

namespace quarx::operations::v1alpha1 {
namespace {

// Both ends are themselves allowed.
struct Limits {
  int64_t min;
  int64_t max;
};

constexpr Limits kDefaultReplicaLimits{1, 16384};
constexpr Limits kDefaultShardLimits{1, 2048};

enum class Layout { kComponent, kSharding };

// A component, or each shard of a sharding, as it was before the request began.
struct Target {
  std::string cluster_name;
  std::string name;
  Layout layout;
  Limits limits;
  // For a sharding, the replicas of a single shard, taken from its template.
  int64_t replicas = 0;
  // Replicas by the name of the instance template.
  Map<int64_t> template_replicas;
};

// How the messages name a direction of scaling, and its list of instances.
struct Direction {
  std::string_view prefix;
  std::string_view instances_key;
  bool removes;
};

constexpr Direction kScaleIn{"ScaleIn:", "onlineInstancesToOffline", true};
constexpr Direction kScaleOut{"ScaleOut:", "offlineInstancesToOnline", false};

Limits ReplicaLimits(const kube::Client& client, std::string_view definition_name) {
  // A missing definition name and a definition without a limit both lead to the defaults.
  if (definition_name.empty()) return kDefaultReplicaLimits;
  const auto limit = client.Get<apps::v1::ComponentDefinition>("", definition_name).spec.replicasLimit;
  return limit ? Limits{limit->minReplicas, limit->maxReplicas} : kDefaultReplicaLimits;
}

Limits ShardLimits(const kube::Client& client, std::string_view definition_name) {
  if (definition_name.empty()) return kDefaultShardLimits;
  const auto limit = client.Get<apps::v1::ShardingDefinition>("", definition_name).spec.shardsLimit;
  return limit ? Limits{limit->minShards, limit->maxShards} : kDefaultShardLimits;
}

void ValidateShards(const HorizontalScaling& entry, int32_t shards, const Target& target) {
  if (target.layout == Layout::kComponent) {
    throw Error("shards field cannot be used for the component \"{}\"", target.name);
  }
  // The shard count and the replica changes exclude each other, so an entry that has both is
  // refused here before the limits are looked at.
  if (entry.scaleOut || entry.scaleIn) {
    throw Error("shards field cannot be used together with scaleOut or scaleIn for the component \"{}\"",
                target.name);
  }
  if (shards < target.limits.min || shards > target.limits.max) {
    throw Error("the number of shards after horizontal scale violates the shards limit \"{}\"", target.name);
  }
}

void CheckNamedInstances(const Direction& direction, const ReplicaChanger& changer, const Strings& instances,
                         const Target& target) {
  if (target.layout == Layout::kSharding && !instances.empty()) {
    throw Error("cannot specify {} for a sharding component \"{}\"", direction.instances_key, target.name);
  }
  // The named instances are part of the stated change, not an addition to it: three names with a
  // replicaChanges of 2 throw.
  if (changer.replicaChanges && std::ssize(instances) > *changer.replicaChanges) {
    throw Error("the length of {} can't be greater than the \"replicaChanges\" for the component",
                direction.instances_key);
  }
}

// The replicas that the changes by template and the named instances account for between them.
int64_t SumOfChanges(const Direction& direction, const ReplicaChanger& changer, const Strings& instances,
                     const Target& target) {
  CheckNamedInstances(direction, changer, instances, target);
  int64_t sum = 0;
  Map<int64_t> changes;
  for (const auto& [name, change] : changer.instances) {
    const auto replicas = target.template_replicas.find(name);
    if (replicas == target.template_replicas.end()) {
      throw Error("{} cannot find the instance template \"{}\" in component \"{}\"", direction.prefix, name,
                  target.name);
    }
    // Only a removal is bounded by what the template has; growth is bounded later, by the limit of
    // the whole component.
    if (direction.removes && change > replicas->second) {
      throw Error("{} \"replicaChanges\" of instanceTemplate \"{}\" can't be greater than {}",
                  direction.prefix, name, replicas->second);
    }
    changes[name] = change;
    sum += change;
  }
  // Instances named one by one are grouped by template, and those of a template that also has a
  // stated change are already within it. With a change of 3 for "a", two named instances of "a"
  // and one of "b", the sum is 3 + 1 = 4; four named instances of "a" would throw.
  for (const auto& [name, count] :
       CountOfflineOrOnlineInstances(target.cluster_name, target.name, instances)) {
    const auto change = changes.find(name);
    if (change == changes.end()) {
      sum += count;
    } else if (change->second < count) {
      throw Error(
          "\"replicaChanges\" can't be less than {0} when {0} instances of the instance template \"{1}\" are "
          "configured in {2}",
          count, name, direction.instances_key);
    }
  }
  return sum;
}

// The change of the whole component: the stated one, which must cover the sum, or else that sum.
int64_t TotalChange(const Direction& direction, const ReplicaChanger& changer, int64_t sum) {
  // For a sum of 4, a stated change of 6 gives 6, none gives 4, and 3 throws. The surplus of 2 is
  // not tied to any template.
  if (!changer.replicaChanges) return sum;
  if (*changer.replicaChanges >= sum) return *changer.replicaChanges;
  throw Error(
      "{} \"replicaChanges\" can't be less than the sum of \"replicaChanges\" for specified instance "
      "templates",
      direction.prefix);
}

void ValidateScaleIn(const ScaleIn& scale_in, const Target& target) {
  const int64_t sum = SumOfChanges(kScaleIn, scale_in, scale_in.onlineInstancesToOffline, target);
  // From 5 replicas with a minimum of 3, removing 2 passes and removing 3 throws.
  if (target.replicas - TotalChange(kScaleIn, scale_in, sum) < target.limits.min) {
    throw Error("the number of replicas after scaling down violates the replica limit for component \"{}\"",
                target.name);
  }
  if (scale_in.replicaChanges && *scale_in.replicaChanges > target.replicas) {
    throw Error("\"scaleIn.replicaChanges\" can't be greater than {} for component \"{}\"", target.replicas,
                target.name);
  }
}

void ValidateScaleOut(const ScaleOut& scale_out, const Target& target) {
  int64_t sum = SumOfChanges(kScaleOut, scale_out, scale_out.offlineInstancesToOnline, target);
  for (const apps::v1::InstanceTemplate& instance : scale_out.newInstances) {
    // A new template must not reuse the name of one that existed before the request.
    if (target.template_replicas.contains(instance.name)) {
      throw Error("new instance template \"{}\" already exists in component \"{}\"", instance.name,
                  target.name);
    }
    // New templates bring their own replicas, so a stated replicaChanges has to cover these as
    // well.
    sum += instance.GetReplicas();
  }
  if (target.replicas + TotalChange(kScaleOut, scale_out, sum) > target.limits.max) {
    throw Error("the number of replicas after scaling up violates the replica limit for component \"{}\"",
                target.name);
  }
}

void CheckConflictingScalingOperations(const ScaleOut& scale_out, const ScaleIn& scale_in) {
  for (const std::string& instance : scale_out.offlineInstancesToOnline) {
    if (!Contains(scale_in.onlineInstancesToOffline, instance)) continue;
    throw Error(
        R"(instance "{}" cannot be both in "OfflineInstancesToOnline" and "OnlineInstancesToOffline")",
        instance);
  }
}

// Once the request has begun, the cluster shows its changes already; its status holds the earlier shape.
void TakeShape(Target& target, const apps::v1::ClusterComponentSpec& component,
               const LastConfiguration& last_configuration) {
  // Being listed in the last configuration is what marks this component as begun. Judging by the
  // cluster alone would then apply the change twice: a scale-out from 3 to 5 would be checked as 5
  // + 2.
  const auto last = last_configuration.components.find(target.name);
  const bool begun = last != last_configuration.components.end();
  // A recorded entry without a replica count falls back to the cluster's present one.
  target.replicas = begun ? last->second.replicas.value_or(component.replicas) : component.replicas;
  for (const auto& instance : begun ? last->second.instances : component.instances) {
    target.template_replicas[instance.name] = instance.GetReplicas();
  }
}

void ValidateEntry(const HorizontalScaling& entry, const Target& target) {
  // An entry with shards goes no further, since ValidateShards has refused any scaleIn or scaleOut
  // beside it.
  if (entry.shards) return ValidateShards(entry, *entry.shards, target);
  // Each direction is measured from the same starting shape, not from the net result: with 5
  // replicas, 2 removed and 3 added, the checks see 3 and 8, never 6.
  if (entry.scaleIn) ValidateScaleIn(*entry.scaleIn, target);
  if (entry.scaleOut) ValidateScaleOut(*entry.scaleOut, target);
  if (entry.scaleIn && entry.scaleOut) CheckConflictingScalingOperations(*entry.scaleOut, *entry.scaleIn);
}

// Of several entries for one component the last counts.
const HorizontalScaling* FindEntry(const OpsRequest& request, std::string_view name) {
  const HorizontalScaling* found = nullptr;
  for (const HorizontalScaling& entry : request.spec.horizontalScaling) {
    // The search runs on after a match, so that a later entry replaces an earlier one.
    if (entry.componentName == name) found = &entry;
  }
  return found;
}

}  // namespace

void ValidateHorizontalScaling(const OpsRequest& request, const kube::Client& client,
                               const apps::v1::Cluster& cluster) {
  const auto validate = [&](const HorizontalScaling& entry, const apps::v1::ClusterComponentSpec& component,
                            Layout layout, Limits limits) {
    // Built afresh for each entry, because TakeShape only adds to template_replicas and would
    // otherwise mix the templates of two components.
    Target target{.cluster_name = cluster.metadata.name,
                  .name = entry.componentName,
                  .layout = layout,
                  .limits = limits};
    TakeShape(target, component, request.status.lastConfiguration);
    ValidateEntry(entry, target);
  };
  // The loops follow the cluster, not the request, so an entry whose name matches no component or
  // sharding is not checked here.
  for (const auto& component : cluster.spec.componentSpecs) {
    const HorizontalScaling* entry = FindEntry(request, component.name);
    if (entry == nullptr) continue;
    validate(*entry, component, Layout::kComponent, ReplicaLimits(client, component.componentDef));
  }
  for (const auto& sharding : cluster.spec.shardings) {
    const HorizontalScaling* entry = FindEntry(request, sharding.name);
    if (entry == nullptr) continue;
    if (entry->scaleOut && entry->scaleOut->fromBackup) {
      throw Error("sharding component {} does not support scaling out from backup", sharding.name);
    }
    // The limits must fit what is being changed: the number of shards, or the replicas within each
    // shard, which the component definition of the template governs.
    const Limits limits = entry->shards ? ShardLimits(client, sharding.shardingDef)
                                        : ReplicaLimits(client, sharding.template_.componentDef);
    validate(*entry, sharding.template_, Layout::kSharding, limits);
  }
}

// Groups pod names by the instance template they belong to: two pods of "a" and one of "b" give 2
// for "a" and 1 for "b". A template without a named pod has no entry, and a pod listed twice
// counts twice.
Map<int64_t> CountOfflineOrOnlineInstances(std::string_view cluster_name, std::string_view component_name,
                                           const Strings& pod_names) {
  Map<int64_t> counts;
  for (const std::string& pod : pod_names) {
    ++counts[apps::v1::GetInstanceTemplateName(cluster_name, component_name, pod)];
  }
  return counts;
}

}  // namespace quarx::operations::v1alpha1
