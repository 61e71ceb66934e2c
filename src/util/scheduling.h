// From the scheduling flags to the records that Kubernetes reads.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/kube/scheduling.h"
#include "src/apis/apps/v1/instance.h"

namespace quarx::util {

// The anti-affinity mode with hard rules; any other has soft ones.
inline constexpr char kRequiredAntiAffinity[] = "Required";
// The tenancy that keeps the pods of a component on nodes of their own.
inline constexpr char kDedicatedNodeTenancy[] = "DedicatedNode";

// Each value lists items "key=value:effect" or "key:effect", separated by commas. Gives an object with "key",
// "operator", "effect" and, for the first form, "value" for each; data::DecodeEach makes records of them.
Array BuildTolerations(const Strings& flag_values);

// Prefers the nodes on which every label has one of its comma-separated values. Nothing without labels.
std::optional<kube::NodeAffinity> BuildNodeAffinity(const StringMap& node_labels);

// One term for each key, without a label selector.
kube::PodAntiAffinity BuildPodAntiAffinity(std::string_view mode, const Strings& topology_keys);

struct SchedulingOptions {
  std::string tenancy;
  std::string pod_anti_affinity;
  Strings topology_keys;
  StringMap node_labels;
  std::vector<kube::Toleration> tolerations;
};

kube::PodAntiAffinity BuildPodAntiAffinityForComponent(const SchedulingOptions& options,
                                                       std::string_view cluster, std::string_view component);

// Nothing unless there are tolerations, node labels or topology keys.
std::optional<apps::v1::SchedulingPolicy> BuildSchedulingPolicy(const SchedulingOptions& options,
                                                                std::string_view cluster,
                                                                std::string_view component);

}  // namespace quarx::util
