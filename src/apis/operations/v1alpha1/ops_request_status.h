// What the operator reports of an operations request.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lib/kube/container.h"
#include "lib/kube/meta.h"
#include "lib/kube/scalars.h"
#include "src/apis/apps/v1/instance.h"
#include "src/apis/apps/v1/service.h"
#include "src/apis/operations/v1alpha1/scaling.h"

namespace quarx::operations::v1alpha1 {

// OpsRequest::IsComplete() takes the last four as final; Running and Cancelling are still under
// way. A new final phase has to be added to that check too, or requests that reach it would not
// count as complete.
inline constexpr char kOpsPhaseRunning[] = "Running";
inline constexpr char kOpsPhaseCancelling[] = "Cancelling";
inline constexpr char kOpsPhaseCancelled[] = "Cancelled";
inline constexpr char kOpsPhaseSucceed[] = "Succeed";
inline constexpr char kOpsPhaseAborted[] = "Aborted";
inline constexpr char kOpsPhaseFailed[] = "Failed";

// The progress of a request of which none is known.
inline constexpr char kNoProgress[] = "-/-";

struct LastComponentConfiguration : kube::ResourceRequirements {
  // Unset means that no count was recorded, which differs from a component that had 0 replicas.
  std::optional<int32_t> replicas;
  std::optional<int32_t> shards;
  std::vector<OpsRequestVolumeClaimTemplate> volumeClaimTemplates;
  std::vector<apps::v1::ClusterComponentService> services;
  std::vector<apps::v1::InstanceTemplate> instances;
  Strings offlineInstances;
  std::string serviceVersion;
  std::string componentDefinitionName;

  static data::FieldTable Fields();
};

// The components as they were before the operation began.
struct LastConfiguration {
  Map<LastComponentConfiguration> components;

  static data::FieldTable Fields();
};

// OpsRequestComponentStatus holds this as an optional, so a check without a result yet is distinct
// from one that failed. pass starts as false, so a result counts as failed until it is set.
struct PreCheckResult {
  bool pass = false;
  std::string message;

  static data::FieldTable Fields();
};

struct ActionTask {
  std::string objectKey;
  // Carries an underscore because the plain word is a C++ keyword.
  std::string namespace_;
  std::string status;
  std::string targetPodName;
  int32_t retries = 0;

  static data::FieldTable Fields();
};

struct ProgressStatusDetail {
  std::string group;
  std::string objectKey;
  std::string actionName;
  // One progress entry can cover several tasks, each with a status of its own beside the status of
  // the entry.
  std::vector<ActionTask> actionTasks;
  std::string status;
  std::string message;
  kube::Timestamp startTime;
  kube::Timestamp endTime;

  // Takes both strings by value and moves them in, so a caller can hand over temporaries without a
  // further copy.
  void SetStatusAndMessage(std::string new_status, std::string new_message);

  static data::FieldTable Fields();
};

struct OpsRequestComponentStatus {
  std::string phase;
  kube::Timestamp lastFailedTime;
  std::optional<PreCheckResult> preCheck;
  std::vector<ProgressStatusDetail> progressDetails;
  std::string reason;
  std::string message;

  static data::FieldTable Fields();
};

struct OpsRequestStatus {
  int64_t clusterGeneration = 0;
  std::string phase;
  std::string progress;
  LastConfiguration lastConfiguration;
  // Keyed by name, so a component has at most one status here, with its progress entries in a list
  // inside it.
  Map<OpsRequestComponentStatus> components;
  std::vector<data::Nullable<StringMap>> extras;
  kube::Timestamp startTimestamp;
  kube::Timestamp completionTimestamp;
  kube::Timestamp cancelTimestamp;
  std::vector<kube::Condition> conditions;

  static data::FieldTable Fields();
};

}  // namespace quarx::operations::v1alpha1
