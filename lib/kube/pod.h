/*
 * Holds a pod's description and state as plain structs, each with a field table that ties it to
 * its JSON form. PodTemplateSpec reuses PodSpec, so code written for a pod's spec also works on
 * the template in a workload.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "lib/kube/container.h"
#include "lib/kube/meta.h"
#include "lib/kube/scheduling.h"

namespace quarx::kube {

struct PodSpec {
  std::vector<Value> volumes;
  std::vector<Container> initContainers;
  // Unlike the other lists this one is nullable, and the field table marks it ALWAYS.
  data::NullableList<Container> containers;
  std::vector<Container> ephemeralContainers;
  StringMap nodeSelector;
  std::string serviceAccountName;
  std::string nodeName;
  bool hostNetwork = false;
  std::string hostname;
  std::string subdomain;
  std::optional<Affinity> affinity;
  std::vector<Toleration> tolerations;
  Object other_keys;

  static data::FieldTable Fields();
};

struct PodTemplateSpec {
  ObjectMeta metadata;
  PodSpec spec;
  Object other_keys;

  static data::FieldTable Fields();
};

// Values of PodStatus::phase, which is kept as text.
inline constexpr char kPodPending[] = "Pending";
inline constexpr char kPodRunning[] = "Running";
inline constexpr char kPodSucceeded[] = "Succeeded";
inline constexpr char kPodFailed[] = "Failed";

// A type of condition.
inline constexpr char kPodReady[] = "Ready";

struct PodStatus {
  std::string phase;
  std::vector<Condition> conditions;
  std::string message;
  std::string reason;
  std::string hostIP;
  std::string podIP;
  Timestamp startTime;
  std::vector<ContainerStatus> initContainerStatuses;
  std::vector<ContainerStatus> containerStatuses;
  Object other_keys;

  static data::FieldTable Fields();
};

struct Pod : ApiObject {
  // Lets generic code find the group, version and plural name from the type alone.
  static constexpr const Resource& kResource = kPods;

  PodSpec spec;
  PodStatus status;
  Object other_keys;

  static data::FieldTable Fields();
};

}  // namespace quarx::kube
