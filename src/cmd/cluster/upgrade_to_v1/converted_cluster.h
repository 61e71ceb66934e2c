// Works out what a legacy cluster is to become, without writing anything.
#pragma once

#include <optional>
#include <string>

#include "lib/kube/client.h"
#include "src/apis/apps/v1alpha1/cluster.h"

namespace quarx::cmd::cluster::upgrade_to_v1 {

struct ConvertedCluster {
  apps::v1alpha1::Cluster legacy;
  // The v1 form as it was served, with the changes made. It is no record, so that writing it back loses none
  // of the fields that a newer platform may have added.
  Value converted;
  // The cluster version or a component has no known successor. Such a component holds placeholders.
  bool unmapped = false;
};

// Whether the cluster on the server is marked as v1. A read that fails tells nothing, and gives false.
bool IsConverted(const kube::Client& client, const std::string& ns, const std::string& name);

// None for a cluster that is v1 already. Throws when a definition that it needs is not installed.
std::optional<ConvertedCluster> GetConvertedCluster(const kube::Client& client, const std::string& ns,
                                                    const std::string& name);

}  // namespace quarx::cmd::cluster::upgrade_to_v1
