/*
 * Writes the status that controllers would reach, at once and without running anything. MakeReady
 * asks ReadyStatus for the fields of the kind, merges them into the object and saves it; a
 * Deployment first gets a ReplicaSet, which goes through MakeReady in turn. CleanUpAfter finds
 * that set again by its name and erases it. Both change the store they are given.
 */
#include "tests/support/server/controllers.h"

#include "tests/support/server/admission.h"

namespace quarx::apiserver {
namespace {

Array TrueCondition(std::string_view type) { return Array(1, Object{{"type", type}, {"status", "True"}}); }

// Sets every counter named in `counters` to `count`. The observed generation equals the object's
// own, which tells clients that the status is up to date: a Deployment of generation 2 with 3
// replicas reports generation 2 and 3 for each counter.
Object WorkloadStatus(const Value& workload, std::string_view counters, int64_t count) {
  Object status{{"observedGeneration", data::GetInt(workload, {"metadata", "generation"})}};
  for (const std::string& counter : SplitWords(counters)) status[counter] = count;
  return status;
}

Object PodStatus(const Value& pod) {
  // A pod that is not always restarted counts as one that runs to its end, so "Never" and
  // "OnFailure" both give Succeeded.
  if (data::GetString(pod, {"spec", "restartPolicy"}) != "Always") return {{"phase", "Succeeded"}};
  return {{"phase", "Running"}, {"conditions", TrueCondition("Ready")}};
}

// Empty for a kind that no controller looks after.
Object ReadyStatus(std::string_view kind, const Value& object) {
  const Value& spec = data::Get(object, {"spec"});
  // ApplyDefaults has put 1 here for workloads that left it out.
  const int64_t replicas = data::GetInt(spec, {"replicas"});
  if (kind == "Deployment" || kind == "StatefulSet") {
    return WorkloadStatus(object, "replicas readyReplicas availableReplicas updatedReplicas", replicas);
  }
  if (kind == "ReplicaSet") {
    return WorkloadStatus(object, "replicas readyReplicas availableReplicas", replicas);
  }
  // Counts as if the cluster had a single node.
  if (kind == "DaemonSet") {
    return WorkloadStatus(
        object,
        "currentNumberScheduled desiredNumberScheduled updatedNumberScheduled numberReady numberAvailable",
        1);
  }
  if (kind == "Job") {
    return {{"succeeded", data::GetInt(spec, {"completions"})}, {"conditions", TrueCondition("Complete")}};
  }
  if (kind == "Pod") return PodStatus(object);
  if (kind == "PersistentVolumeClaim") return {{"phase", "Bound"}};
  if (kind == "Service" && data::GetString(spec, {"type"}) == "LoadBalancer") {
    Value status;
    data::Set(status, {"loadBalancer", "ingress"}, Array(1, Object{{"ip", "192.0.2.1"}}));
    return status.get_object();
  }
  return {};
}

// KeepReplicaSet and CleanUpAfter must agree on this name: "web" has the set "web-current". As it
// never varies, a changed template updates the same set.
std::string ReplicaSetName(const Value& deployment) { return NameOf(deployment) + "-current"; }

// Helm judges a deployment by the replica set that has its template.
void KeepReplicaSet(Store& store, const Value& deployment) {
  Value set = Object{{"apiVersion", "apps/v1"}, {"kind", "ReplicaSet"}};
  const Object owner{{"apiVersion", "apps/v1"},
                     {"kind", "Deployment"},
                     {"name", NameOf(deployment)},
                     {"uid", data::Get(deployment, {"metadata", "uid"})},
                     {"controller", true}};
  data::Set(set, {"metadata"},
            Object{{"name", ReplicaSetName(deployment)},
                   {"namespace", NamespaceOf(deployment)},
                   {"labels", data::GetObject(deployment, {"spec", "template", "metadata", "labels"})},
                   {"ownerReferences", Array(1, owner)}});
  // Copied from the Deployment each time, so the set follows its latest template and scale.
  for (const std::string_view key : {"replicas", "selector", "template"}) {
    data::Set(set, {"spec", key}, data::Get(deployment, {"spec", key}));
  }
  const ResourceRef sets = store.ResourceNamed("replicasets");
  const StoredObject previous = store.Find(*sets, NamespaceOf(set), NameOf(set));
  // The previous set passes on its uid, creation time and generation, so that a rewrite does not
  // look like a new object.
  ApplyDefaults(*sets, set, previous ? *previous : nullptr);
  // This is also what stores the set. It is built anew without counters, so the ready form differs
  // from it and gets saved.
  MakeReady(store, *sets, set);
}

}  // namespace

// Leaves alone custom kinds, objects being deleted and kinds without a ready status.
void MakeReady(Store& store, const Resource& resource, const Value& object) {
  if (resource.custom || IsTerminating(object)) return;
  const Object status = ReadyStatus(resource.kind, object);
  if (status.empty()) return;
  if (resource.kind == "Deployment") KeepReplicaSet(store, object);
  Value ready = object;
  // Set one by one, so that other fields of the status remain.
  for (const auto& entry : status) data::Set(ready, {"status", entry.key()}, entry.value());
  // An object that is ready already is not written again.
  if (ready != object) store.Save(resource, std::move(ready));
}

void CleanUpAfter(Store& store, const Resource& resource, const Value& object) {
  if (!resource.IsBuiltIn("Deployment")) return;
  const ResourceRef sets = store.ResourceNamed("replicasets");
  // There is no set if the Deployment was never made ready.
  if (const StoredObject set = store.Find(*sets, NamespaceOf(object), ReplicaSetName(object))) {
    store.Erase(*sets, *set);
  }
}

}  // namespace quarx::apiserver
