// The built-in controllers of pods.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "lib/kube/meta.h"
#include "lib/kube/pod.h"

namespace quarx::kube {

// What the specs of all of them share.
struct WorkloadSpec {
  // Zero is a real value, a workload scaled down to nothing, so it must not be taken for unset.
  // Daemon sets and jobs have no such field in Kubernetes.
  std::optional<int32_t> replicas;
  std::optional<LabelSelector> selector;
  // The underscore is there because `template` is a C++ keyword.
  PodTemplateSpec template_;
  Object other_keys;

  static data::FieldTable Fields();
};

struct ReplicaStatus {
  // The counts below speak of the current spec only once this has caught up with the generation in
  // the object's metadata; before that they describe an older one.
  int64_t observedGeneration = 0;
  int32_t replicas = 0;
  // Pods made from the newest template. During a rollout this can lag behind `replicas`, which
  // counts old pods as well.
  int32_t updatedReplicas = 0;
  int32_t readyReplicas = 0;
  int32_t availableReplicas = 0;
  std::vector<Condition> conditions;
  Object other_keys;

  static data::FieldTable Fields();
};

struct Deployment : ApiObject {
  static constexpr const Resource& kResource = kDeployments;

  WorkloadSpec spec;
  ReplicaStatus status;
  Object other_keys;

  static data::FieldTable Fields();
};

struct StatefulSet : ApiObject {
  static constexpr const Resource& kResource = kStatefulSets;

  WorkloadSpec spec;
  ReplicaStatus status;
  Object other_keys;

  static data::FieldTable Fields();
};

// Counts nodes rather than replicas: the number wanted follows from the nodes that match, and 0 is
// valid when none does.
struct DaemonSetStatus {
  int32_t desiredNumberScheduled = 0;
  int32_t numberReady = 0;
  int32_t numberAvailable = 0;
  Object other_keys;

  static data::FieldTable Fields();
};

struct DaemonSet : ApiObject {
  static constexpr const Resource& kResource = kDaemonSets;

  WorkloadSpec spec;
  DaemonSetStatus status;
  Object other_keys;

  static data::FieldTable Fields();
};

struct JobStatus {
  std::vector<Condition> conditions;
  Timestamp startTime;
  // Kubernetes sets this only when the job succeeds, so a failed job has to be recognised by its
  // conditions.
  Timestamp completionTime;
  int32_t active = 0;
  int32_t succeeded = 0;
  // Counts pods, not jobs: a job that retries may show failures here and still complete.
  int32_t failed = 0;
  Object other_keys;

  static data::FieldTable Fields();
};

struct Job : ApiObject {
  static constexpr const Resource& kResource = kJobs;

  WorkloadSpec spec;
  JobStatus status;
  Object other_keys;

  static data::FieldTable Fields();
};

}  // namespace quarx::kube
