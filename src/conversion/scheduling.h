// Spells out the legacy affinity settings as a scheduling policy.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "src/apis/apps/v1/instance.h"
#include "src/apis/apps/v1alpha1/cluster.h"

namespace quarx::conversion {

// The component's own, else the cluster's, else what the cluster's tenancy and availability policy imply.
std::optional<apps::v1alpha1::Affinity> EffectiveAffinity(
    const apps::v1alpha1::ClusterSpec& cluster, const apps::v1alpha1::ClusterComponentSpec& component);

bool RequiresAntiAffinity(const apps::v1alpha1::Affinity& affinity);

// For the pods of one component or sharding. Nothing when there is neither an affinity nor a toleration.
std::optional<apps::v1::SchedulingPolicy> ToSchedulingPolicy(
    const std::optional<apps::v1alpha1::Affinity>& affinity, const std::vector<kube::Toleration>& tolerations,
    const std::string& cluster, const std::string& component);

}  // namespace quarx::conversion
