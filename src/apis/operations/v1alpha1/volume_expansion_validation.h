// The rules for making volumes larger.
#pragma once

#include "lib/kube/client.h"
#include "src/apis/apps/v1/cluster.h"
#include "src/apis/operations/v1alpha1/ops_request.h"

namespace quarx::operations::v1alpha1 {

// Throws unless the cluster defines each volume, none would shrink, and their storage classes let them
// grow. A volume that has no claim yet passes.
void CheckVolumesAllowExpansion(const OpsRequest& request, const kube::Client& client,
                                const apps::v1::Cluster& cluster);

}  // namespace quarx::operations::v1alpha1
