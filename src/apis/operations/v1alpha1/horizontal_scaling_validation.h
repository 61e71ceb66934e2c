// The rules for changing the number of replicas or shards.
#pragma once

#include <cstdint>
#include <string_view>

#include "lib/kube/client.h"
#include "src/apis/apps/v1/cluster.h"
#include "src/apis/operations/v1alpha1/ops_request.h"

namespace quarx::operations::v1alpha1 {

// Throws unless each entry agrees with itself and stays within the limits of its definition. Entries for
// components that the cluster lacks are passed over.
void ValidateHorizontalScaling(const OpsRequest& request, const kube::Client& client,
                               const apps::v1::Cluster& cluster);

// How many of the pods each instance template has made; the component's default template is the empty name.
Map<int64_t> CountOfflineOrOnlineInstances(std::string_view cluster_name, std::string_view component_name,
                                           const Strings& pod_names);

}  // namespace quarx::operations::v1alpha1
