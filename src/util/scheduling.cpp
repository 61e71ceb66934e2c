#include "src/util/scheduling.h"

#include "lib/base/error.h"
#include "src/types/labels.h"

namespace quarx::util {
namespace {

constexpr int32_t kPreferredWeight = 100;

Object ParseToleration(std::string_view item) {
  const Strings parts = Split(item, ":");
  const Strings key_and_value = Split(parts.front(), "=");
  if (parts.size() != 2 || key_and_value.size() > 2) throw Error("invalid toleration {}", item);

  const bool has_value = key_and_value.size() == 2;
  Object toleration{{"key", key_and_value.front()},
                    {"operator", has_value ? kube::kTolerationOpEqual : kube::kTolerationOpExists}};
  if (has_value) toleration["value"] = key_and_value.back();
  toleration["effect"] = parts.back();
  return toleration;
}

kube::LabelSelector ComponentSelector(std::string_view cluster, std::string_view component) {
  return {.matchLabels = {{types::kAppInstanceLabel, std::string(cluster)},
                          {types::kComponentNameLabel, std::string(component)}}};
}

kube::PodAntiAffinity AntiAffinity(std::string_view mode, const Strings& topology_keys,
                                   const std::optional<kube::LabelSelector>& selector) {
  kube::PodAntiAffinity affinity;
  for (const std::string& key : topology_keys) {
    const kube::PodAffinityTerm term{.labelSelector = selector, .topologyKey = key};
    if (mode == kRequiredAntiAffinity) {
      affinity.requiredDuringSchedulingIgnoredDuringExecution.push_back(term);
    } else {
      affinity.preferredDuringSchedulingIgnoredDuringExecution.push_back({kPreferredWeight, term});
    }
  }
  return affinity;
}

}  // namespace

Array BuildTolerations(const Strings& flag_values) {
  Array tolerations;
  for (const std::string& value : flag_values) {
    for (const std::string& item : Split(value, ",")) tolerations.push_back(ParseToleration(item));
  }
  return tolerations;
}

std::optional<kube::NodeAffinity> BuildNodeAffinity(const StringMap& node_labels) {
  if (node_labels.empty()) return std::nullopt;
  kube::PreferredSchedulingTerm term{.weight = kPreferredWeight};
  for (const auto& [label, values] : node_labels) {
    term.preference.matchExpressions.push_back({label, kube::kSelectorOpIn, Split(values, ",")});
  }
  return kube::NodeAffinity{.preferredDuringSchedulingIgnoredDuringExecution = {term}};
}

kube::PodAntiAffinity BuildPodAntiAffinity(std::string_view mode, const Strings& topology_keys) {
  return AntiAffinity(mode, topology_keys, std::nullopt);
}

kube::PodAntiAffinity BuildPodAntiAffinityForComponent(const SchedulingOptions& options,
                                                       std::string_view cluster, std::string_view component) {
  const kube::LabelSelector selector = ComponentSelector(cluster, component);
  kube::PodAntiAffinity affinity = AntiAffinity(options.pod_anti_affinity, options.topology_keys, selector);
  if (options.tenancy == kDedicatedNodeTenancy) {
    affinity.requiredDuringSchedulingIgnoredDuringExecution.push_back(
        {.labelSelector = selector, .topologyKey = types::kHostnameLabel});
  }
  return affinity;
}

std::optional<apps::v1::SchedulingPolicy> BuildSchedulingPolicy(const SchedulingOptions& options,
                                                                std::string_view cluster,
                                                                std::string_view component) {
  if (options.tolerations.empty() && options.node_labels.empty() && options.topology_keys.empty()) {
    return std::nullopt;
  }
  apps::v1::SchedulingPolicy policy{
      .nodeSelector = options.node_labels, .affinity = kube::Affinity(), .tolerations = options.tolerations};
  if (!options.pod_anti_affinity.empty() || !options.topology_keys.empty()) {
    policy.affinity->podAntiAffinity = BuildPodAntiAffinityForComponent(options, cluster, component);
  }
  const bool required = options.pod_anti_affinity == kRequiredAntiAffinity;
  for (const std::string& key : options.topology_keys) {
    policy.topologySpreadConstraints.push_back(
        {.maxSkew = 1,
         .topologyKey = key,
         .whenUnsatisfiable = required ? kube::kDoNotSchedule : kube::kScheduleAnyway,
         .labelSelector = ComponentSelector(cluster, component)});
  }
  return policy;
}

}  // namespace quarx::util
