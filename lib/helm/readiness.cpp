/*
 * Judges Kubernetes objects by their kind, reading nothing but the object that the caller passes
 * in. A table pairs group and kind with a predicate; IsReady finds the predicate and runs it, and
 * a kind outside the table counts as ready at once. HasFinished is a separate test for hooks that
 * does without the table. No state is kept between calls, so a caller can ask again with a fresh
 * copy of the object: false means not yet, while a failure that waiting cannot mend is thrown.
 */
#include "lib/helm/readiness.h"

#include <algorithm>

#include "lib/base/error.h"
#include "lib/kube/int_or_string.h"

namespace quarx::helm {
namespace {

using Rounding = kube::IntOrString::Rounding;

int64_t Count(const Value& object, std::string_view key) { return data::GetInt(object, {"status", key}); }

// The fallback serves only where no integer can be read, so an explicit 0 stays 0: a Deployment
// with `replicas: 0` wants no pods, one without the field wants 1.
int64_t SpecNumber(const Value& object, std::string_view key, int64_t fallback) {
  return data::AsInt(data::Get(object, {"spec", key})).value_or(fallback);
}

// The result points into `object` and must not outlive it. Null covers both a condition that is
// absent and one with another status, such as "Unknown".
const Value* FindCondition(const Value& object, std::string_view type, std::string_view status = "True") {
  for (const Value& condition : data::GetArray(object, {"status", "conditions"})) {
    if (data::GetString(condition, {"type"}) == type && data::GetString(condition, {"status"}) == status) {
      return &condition;
    }
  }
  return nullptr;
}

// Until the controller has seen the newest spec, its counts describe an older one: with generation
// 3 and observedGeneration 2, all replicas may be ready and yet be the wrong ones.
bool IsObserved(const Value& object) {
  return Count(object, "observedGeneration") >= data::GetInt(object, {"metadata", "generation"});
}

// A setting of a rolling update: a number, or a percentage of `total`.
int64_t Allowance(const Value& strategy, std::string_view key, int64_t total, Rounding rounding) {
  const Value& setting = data::Get(strategy, {"rollingUpdate", key});
  // Without the setting no pod may be missing, which is the strictest reading.
  if (setting.is_null()) return 0;
  // The rounding matters for percentages: 25% of 10 is 2 with kDown and 3 with kUp.
  return kube::IntOrString::FromValue(setting).Scaled(static_cast<int32_t>(total), rounding);
}

bool IsOnDelete(const Value& object) {
  return data::GetString(object, {"spec", "updateStrategy", "type"}) == "OnDelete";
}

// Any of the ready pods may be an old one, so those are all subtracted. That spares reading the replica sets.
bool IsDeploymentReady(const Value& object) {
  // A paused Deployment does not roll out, so waiting for new pods could last until somebody
  // resumes it.
  if (data::GetBool(object, {"spec", "paused"})) return true;
  const int64_t wanted = SpecNumber(object, "replicas", 1);
  // With 4 wanted, 5 replicas, 3 updated and 4 ready, 2 pods are old and only 2 surely new and
  // ready. A maxUnavailable of 25% allows 1 to be missing, so 3 are needed and the wait goes on.
  const int64_t old_pods = Count(object, "replicas") - Count(object, "updatedReplicas");
  // The floor matters when 0 are wanted: old pods that are not ready would otherwise push the
  // number below zero and hold up the answer.
  const int64_t new_and_ready = std::max<int64_t>(Count(object, "readyReplicas") - old_pods, 0);
  const Value& strategy = data::Get(object, {"spec", "strategy"});
  return IsObserved(object) &&
         new_and_ready >= wanted - Allowance(strategy, "maxUnavailable", wanted, Rounding::kDown);
}

bool IsDaemonSetReady(const Value& object) {
  if (!IsObserved(object)) return false;
  // With OnDelete, pods are replaced only when someone deletes them, so a wait for updated ones
  // might never end.
  if (IsOnDelete(object)) return true;
  const int64_t wanted = Count(object, "desiredNumberScheduled");
  const Value& strategy = data::Get(object, {"spec", "updateStrategy"});
  // maxUnavailable loosens readiness but not the update itself: on 10 nodes with 25%, all 10 pods
  // must be updated and 7 of them ready.
  return Count(object, "updatedNumberScheduled") == wanted &&
         Count(object, "numberReady") >=
             wanted - Allowance(strategy, "maxUnavailable", wanted, Rounding::kUp);
}

bool IsStatefulSetReady(const Value& object) {
  if (!IsObserved(object)) return false;
  if (IsOnDelete(object)) return true;
  const int64_t wanted = SpecNumber(object, "replicas", 1);
  const int64_t partition = data::GetInt(object, {"spec", "updateStrategy", "rollingUpdate", "partition"});
  const bool rolled_out =
      data::Get(object, {"status", "currentRevision"}) == data::Get(object, {"status", "updateRevision"});
  // Pods with an ordinal below the partition keep the old revision. With 5 replicas and a
  // partition of 3, 2 updated pods are enough, though all 5 must be ready. The two revisions then
  // stay different, so they are compared only without a partition.
  return Count(object, "updatedReplicas") >= wanted - partition && Count(object, "readyReplicas") == wanted &&
         (partition > 0 || rolled_out);
}

bool IsReplicaSetReady(const Value& object) {
  return IsObserved(object) && Count(object, "readyReplicas") >= SpecNumber(object, "replicas", 1);
}

bool IsPodReady(const Value& object) { return FindCondition(object, "Ready") != nullptr; }

bool IsJobReady(const Value& object) {
  constexpr int64_t kDefaultBackoffLimit = 6;
  // With the default limit, 6 failed pods still leave the job waiting and the 7th makes it throw.
  // This comes before the test for success, so a failed job is never reported as ready.
  if (FindCondition(object, "Failed") != nullptr ||
      Count(object, "failed") > SpecNumber(object, "backoffLimit", kDefaultBackoffLimit)) {
    throw Error("job is failed: {}/{}", data::GetString(object, {"metadata", "namespace"}),
                data::GetString(object, {"metadata", "name"}));
  }
  return FindCondition(object, "Complete") != nullptr ||
         Count(object, "succeeded") >= SpecNumber(object, "completions", 1);
}

bool IsClaimReady(const Value& object) { return data::GetString(object, {"status", "phase"}) == "Bound"; }

bool IsServiceReady(const Value& object) {
  return data::GetString(object, {"spec", "type"}) != "LoadBalancer" ||
         !data::GetArray(object, {"spec", "externalIPs"}).empty() ||
         !data::GetArray(object, {"status", "loadBalancer", "ingress"}).empty();
}

// A definition whose names conflict will never be established; what uses it fails with a better message.
bool IsDefinitionReady(const Value& object) {
  return FindCondition(object, "Established") != nullptr ||
         FindCondition(object, "NamesAccepted", "False") != nullptr;
}

struct Check {
  std::string_view group;
  std::string_view kind;
  bool (*is_ready)(const Value&);
};

// IsReady searches by kind alone and takes the first match, so a kind may appear here only once.
// The empty group is the core API.
constexpr Check kChecks[] = {
    {"", "PersistentVolumeClaim", IsClaimReady},
    {"", "Pod", IsPodReady},
    {"", "ReplicationController", IsReplicaSetReady},
    {"", "Service", IsServiceReady},
    {"apiextensions.k8s.io", "CustomResourceDefinition", IsDefinitionReady},
    {"apps", "DaemonSet", IsDaemonSetReady},
    {"apps", "Deployment", IsDeploymentReady},
    {"apps", "ReplicaSet", IsReplicaSetReady},
    {"apps", "StatefulSet", IsStatefulSetReady},
    {"batch", "Job", IsJobReady},
};

}  // namespace

bool HasReadiness(std::string_view group, std::string_view kind) {
  return std::ranges::any_of(kChecks,
                             [&](const Check& check) { return check.group == group && check.kind == kind; });
}

bool IsReady(const Value& object) {
  const Check* check = std::ranges::find(kChecks, data::GetString(object, {"kind"}), &Check::kind);
  return check == std::end(kChecks) || check->is_ready(object);
}

bool HasFinished(const Value& object) {
  const std::string name = data::GetString(object, {"metadata", "name"});
  if (data::GetString(object, {"kind"}) == "Pod") {
    const std::string phase = data::GetString(object, {"status", "phase"});
    if (phase == "Failed") throw Error("pod {} failed", name);
    return phase == "Succeeded";
  }
  // Single failed pods do not matter here, as the job may still retry; only its own Failed
  // condition ends the wait with an error.
  if (const Value* failure = FindCondition(object, "Failed")) {
    throw Error("job {} failed: {}", name, data::GetString(*failure, {"reason"}));
  }
  return FindCondition(object, "Complete") != nullptr;
}

}  // namespace quarx::helm
