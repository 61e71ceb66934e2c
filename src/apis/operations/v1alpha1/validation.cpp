/*
 * Decides whether an operations request may run: a broken rule throws an Error, and a normal
 * return means that the request passes. Validate tests the cluster's phase, if asked to, and then
 * hands over to ValidateOps, which picks the rules by spec.type. Most of those rules end in
 * CheckComponentExistence, which looks the entries' names up among the components and shardings of
 * the cluster. Nothing is kept between calls; the queue of requests is read afresh from an
 * annotation of the cluster.
 */
#include "src/apis/operations/v1alpha1/validation.h"

#include <algorithm>
#include <utility>

#include "lib/base/error.h"
#include "lib/base/format.h"
#include "lib/data/json.h"
#include "src/apis/operations/v1alpha1/horizontal_scaling_validation.h"
#include "src/apis/operations/v1alpha1/volume_expansion_validation.h"
#include "src/types/labels.h"

namespace quarx::operations::v1alpha1 {
namespace {

using apps::v1::Cluster;

Error EmptyError(std::string_view path) { return Error("\"{}\" can not be empty", path); }

Error InvalidValueError(std::string_view value, std::string_view reason) {
  return Error("invalid value for \"{}\": {}", value, reason);
}

// A cluster without the annotation and one whose annotation holds a JSON null both give an empty
// queue; any other JSON that is not an array throws.
std::vector<OpsRecorder> ReadQueue(const Cluster& cluster) {
  const auto annotation = cluster.metadata.annotations.find(types::kOpsRequestAnnotation);
  if (annotation == cluster.metadata.annotations.end()) return {};
  const Value queue = data::ParseJson(annotation->second);
  if (queue.is_null()) return {};
  if (!queue.is_array()) throw Error("expected array, got {}", data::TypeName(queue));
  return data::DecodeEach<OpsRecorder>(queue.get_array());
}

// Takes the names by value because the known ones are struck out in place, and what is left goes
// into a single error. In a cluster with mysql and proxy, the names mysql and cache leave cache.
// An empty list passes, so a caller that needs entries must test for them itself.
void CheckComponentExistence(const Cluster& cluster, Strings names) {
  std::erase_if(names, [&](const std::string& name) {
    return FindByName(cluster.spec.componentSpecs, name) || FindByName(cluster.spec.shardings, name);
  });
  if (names.empty()) return;
  throw Error("components: {} not found, in cluster.spec.componentSpecs or cluster.spec.shardingSpecs",
              FormatList(names));
}

// For the types whose entries may leave the component out.
template <class Entry>
void CheckNamedComponents(const Cluster& cluster, const std::vector<Entry>& entries) {
  Strings names;
  for (const Entry& entry : entries) {
    if (!entry.componentName.empty()) names.push_back(entry.componentName);
  }
  CheckComponentExistence(cluster, std::move(names));
}

// There must be entries, and each must be about a component or sharding of the cluster.
template <class Entry>
void RequireComponents(const Cluster& cluster, const std::vector<Entry>& entries, std::string_view path) {
  if (entries.empty()) throw EmptyError(path);
  Strings names;
  // A name that was left empty is looked up like the others here, whereas CheckNamedComponents
  // drops it.
  for (const Entry& entry : entries) names.push_back(entry.componentName);
  CheckComponentExistence(cluster, std::move(names));
}

void ValidateExpose(const OpsRequestSpec& spec, const Cluster& cluster) {
  if (!spec.expose.present()) throw EmptyError("spec.expose");
  bool has_cluster_entry = false;
  for (const Expose& entry : spec.expose) {
    if (!entry.componentName.empty()) continue;
    // The exchange returns the old flag while setting it: the first entry without a component gets
    // false and goes on, the second gets true and throws.
    if (std::exchange(has_cluster_entry, true)) {
      throw Error("at most one spec.expose.componentName can be empty");
    }
    const auto lacks_ports = [](const OpsService& service) { return service.ports.empty(); };
    // Ports are needed only to enable; an entry with another switch value may leave them out.
    if (entry.switch_ == kExposeSwitchEnable && std::ranges::any_of(entry.services, lacks_ports)) {
      throw Error("spec.expose.services.ports must be specified when componentName is empty");
    }
  }
  CheckNamedComponents(cluster, spec.expose);
}

void ValidateUpgrade(const OpsRequestSpec& spec) {
  if (!spec.upgrade) throw EmptyError("spec.upgrade");
  if (spec.upgrade->components.empty()) throw EmptyError("spec.upgrade.components");
}

void ValidateSwitchover(const OpsRequestSpec& spec, const Cluster& cluster) {
  if (spec.switchover.empty()) throw EmptyError("spec.switchover");
  CheckNamedComponents(cluster, spec.switchover);
  for (const Switchover& entry : spec.switchover) {
    if (entry.instanceName.empty()) throw EmptyError("switchover.instanceName");
  }
}

void CheckInstanceTemplates(const VerticalScaling& entry, const Cluster& cluster,
                            std::string_view cluster_name) {
  // Either pointer may be null, and both are when the name is unknown; then every instance of the
  // entry counts as missing.
  const auto* component = FindByName(cluster.spec.componentSpecs, entry.componentName);
  const auto* sharding = FindByName(cluster.spec.shardings, entry.componentName);
  Strings missing;
  for (const InstanceResourceTemplate& instance : entry.instances) {
    const bool known = (component && FindByName(component->instances, instance.name)) ||
                       (sharding && FindByName(sharding->template_.instances, instance.name));
    if (!known) missing.push_back(instance.name);
  }
  if (!missing.empty()) {
    throw Error("instance: {} not found in cluster: {}", FormatList(missing), cluster_name);
  }
}

void ValidateVerticalResourceList(const kube::ResourceList& resources) {
  for (const auto& [name, quantity] : resources) {
    // Huge pages are matched by prefix because the page size is part of the resource's name, as in
    // hugepages-2Mi.
    if (name == kube::kResourceCpu || name == kube::kResourceMemory || name.starts_with("hugepages-")) {
      continue;
    }
    throw InvalidValueError(name, "resource key is not cpu or memory or hugepages- ");
  }
}

void CompareRequestsAndLimits(const kube::ResourceRequirements& resources) {
  for (const auto& [name, request] : resources.requests) {
    const auto limit = resources.limits.find(name);
    // A request without a limit for the same resource passes, and so does one equal to its limit:
    // with a cpu limit of 1, a request of 1 is accepted and a request of 2 throws.
    if (limit == resources.limits.end() || request <= limit->second) continue;
    throw InvalidValueError(request.String(), fmt::format("must be less than or equal to {} limit", name));
  }
}

void ValidateVerticalScaling(const OpsRequestSpec& spec, const Cluster& cluster) {
  for (const VerticalScaling& entry : spec.verticalScaling) {
    CheckInstanceTemplates(entry, cluster, spec.clusterName);
    ValidateVerticalResourceList(entry.requests);
    ValidateVerticalResourceList(entry.limits);
    CompareRequestsAndLimits(entry);
  }
  // Runs last, so an unknown component whose entry lists instances is reported through those
  // instances first. An empty list skips the loop and is caught here.
  RequireComponents(cluster, spec.verticalScaling, "spec.verticalScaling");
}

}  // namespace

void Validate(const OpsRequest& request, const kube::Client& client, const Cluster& cluster,
              PhaseCheck phase_check, const OpsRequestBehaviourTable& behaviours) {
  if (phase_check == PhaseCheck::kCheck) ValidateClusterPhase(request, cluster, behaviours);
  ValidateOps(request, client, cluster);
}

void ValidateClusterPhase(const OpsRequest& request, const Cluster& cluster,
                          const OpsRequestBehaviourTable& behaviours) {
  const auto behaviour = behaviours.find(request.spec.type);
  // An operation that the table lacks, one without listed phases and a forced request all pass
  // before the queue is read.
  if (behaviour == behaviours.end() || behaviour->second.from_cluster_phases.empty() || request.Force()) {
    return;
  }
  const std::vector<OpsRecorder> queue = ReadQueue(cluster);
  if (Contains(behaviour->second.from_cluster_phases, cluster.status.phase)) return;
  const OpsRecorder* entry = FindByName(queue, request.metadata.name);
  // A request that is in the queue goes by its own inQueue flag; one that is not may wait as long
  // as anything is queued. If the queue holds only A with a false flag, A is refused, while a new
  // request B passes.
  const bool can_wait = entry != nullptr ? entry->inQueue : !queue.empty();
  if (can_wait) return;
  throw Error("OpsRequest.spec.type={} is forbidden when Cluster.status.phase={}", request.spec.type,
              cluster.status.phase);
}

void ValidateOps(const OpsRequest& request, const kube::Client& client, const Cluster& cluster) {
  // A type without a branch below passes unchecked.
  const OpsRequestSpec& spec = request.spec;
  if (spec.type == kOpsTypeExpose) {
    ValidateExpose(spec, cluster);
  } else if (spec.type == kOpsTypeRestart) {
    RequireComponents(cluster, spec.restart, "spec.restart");
  } else if (spec.type == kOpsTypeUpgrade) {
    ValidateUpgrade(spec);
  } else if (spec.type == kOpsTypeSwitchover) {
    ValidateSwitchover(spec, cluster);
  } else if (spec.type == kOpsTypeRebuildInstance) {
    RequireComponents(cluster, spec.rebuildFrom, "spec.rebuildFrom");
  } else if (spec.type == kOpsTypeVerticalScaling) {
    ValidateVerticalScaling(spec, cluster);
  } else if (spec.type == kOpsTypeHorizontalScaling) {
    RequireComponents(cluster, spec.horizontalScaling, "spec.horizontalScaling");
    ValidateHorizontalScaling(request, client, cluster);
  } else if (spec.type == kOpsTypeVolumeExpansion) {
    RequireComponents(cluster, spec.volumeExpansion, "spec.volumeExpansion");
    CheckVolumesAllowExpansion(request, client, cluster);
  }
}

}  // namespace quarx::operations::v1alpha1
