/*
 * Turns the legacy affinity and tolerations into a v1 scheduling policy. EffectiveAffinity settles
 * which affinity counts for a component, and ToSchedulingPolicy builds node affinity, pod
 * anti-affinity and spread constraints from it. The last two get one entry per topology key, and
 * RequiresAntiAffinity decides for both whether they bind the scheduler or merely guide it.
 */
#include "src/conversion/scheduling.h"

#include "src/types/labels.h"

namespace quarx::conversion {
namespace {

namespace legacy = apps::v1alpha1;

// Kubernetes takes weights from 1 to 100, so this is the strongest preference there is.
constexpr int32_t kPreferenceWeight = 100;

// Any other value gives no key, which later means neither anti-affinity terms nor spread
// constraints.
Strings TopologyKeysOf(std::string_view availability_policy) {
  if (availability_policy == legacy::kAvailabilityPolicyNode) return {types::kHostnameLabel};
  if (availability_policy == legacy::kAvailabilityPolicyZone) return {types::kZoneLabel};
  return {};
}

std::optional<kube::NodeAffinity> ToNodeAffinity(const StringMap& node_labels) {
  if (node_labels.empty()) return std::nullopt;
  kube::NodeSelectorTerm term;
  for (const auto& [key, values] : node_labels) {
    // A label "disk" with the value "ssd,nvme" admits nodes whose "disk" is either one. The
    // expressions all go into one term, so a node has to meet each of them.
    term.matchExpressions.push_back(
        {.key = key, .operator_ = kube::kSelectorOpIn, .values = Split(values, ",")});
  }
  kube::NodeAffinity affinity;
  affinity.requiredDuringSchedulingIgnoredDuringExecution.emplace().nodeSelectorTerms.push_back(
      std::move(term));
  return affinity;
}

kube::PodAntiAffinity ToPodAntiAffinity(const legacy::Affinity& affinity, const kube::LabelSelector& pods) {
  kube::PodAntiAffinity apart;
  for (const std::string& key : affinity.topologyKeys) {
    const kube::PodAffinityTerm term{.labelSelector = pods, .topologyKey = key};
    if (RequiresAntiAffinity(affinity)) {
      apart.requiredDuringSchedulingIgnoredDuringExecution.push_back(term);
    } else {
      apart.preferredDuringSchedulingIgnoredDuringExecution.push_back(
          {.weight = kPreferenceWeight, .podAffinityTerm = term});
    }
  }
  return apart;
}

}  // namespace

std::optional<legacy::Affinity> EffectiveAffinity(const legacy::ClusterSpec& cluster,
                                                  const legacy::ClusterComponentSpec& component) {
  // The first affinity found is taken whole; the component's is not merged with the cluster's.
  if (component.affinity) return component.affinity;
  if (cluster.affinity) return cluster.affinity;
  if (cluster.tenancy.empty() && cluster.availabilityPolicy.empty()) return std::nullopt;
  // Built from the cluster's tenancy and availability policy. It is only a preference, so pods
  // that cannot be kept apart may still be scheduled.
  return legacy::Affinity{.podAntiAffinity = legacy::kPodAntiAffinityPreferred,
                          .topologyKeys = TopologyKeysOf(cluster.availabilityPolicy),
                          .tenancy = cluster.tenancy};
}

bool RequiresAntiAffinity(const legacy::Affinity& affinity) {
  return affinity.podAntiAffinity == legacy::kPodAntiAffinityRequired;
}

std::optional<apps::v1::SchedulingPolicy> ToSchedulingPolicy(const std::optional<legacy::Affinity>& affinity,
                                                             const std::vector<kube::Toleration>& tolerations,
                                                             const std::string& cluster,
                                                             const std::string& component) {
  if (!affinity && tolerations.empty()) return std::nullopt;
  apps::v1::SchedulingPolicy policy{.tolerations = tolerations};
  // Tolerations alone make a policy without affinity or spread constraints.
  if (!affinity) return policy;

  const kube::LabelSelector pods{
      .matchLabels = {{types::kAppInstanceLabel, cluster}, {types::kComponentNameLabel, component}}};
  policy.affinity = kube::Affinity{.nodeAffinity = ToNodeAffinity(affinity->nodeLabels),
                                   .podAntiAffinity = ToPodAntiAffinity(*affinity, pods)};
  for (const std::string& key : affinity->topologyKeys) {
    // With a skew of 1 over three zones, four pods should lie 2, 1, 1 and not 2, 2, 0. Where
    // anti-affinity is required, a pod that would break this has to wait.
    policy.topologySpreadConstraints.push_back({
        .maxSkew = 1,
        .topologyKey = key,
        .whenUnsatisfiable = RequiresAntiAffinity(*affinity) ? kube::kDoNotSchedule : kube::kScheduleAnyway,
        .labelSelector = pods,
    });
  }
  return policy;
}

}  // namespace quarx::conversion
