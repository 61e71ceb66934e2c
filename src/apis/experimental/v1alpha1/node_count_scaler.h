/*
 * Declares the record that names a cluster and some of its components, together with its status:
 * replica counts for each component, conditions and the time of the last scaling. The spec carries
 * what is asked for, and the status what was observed.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lib/kube/meta.h"
#include "src/types/resources.h"

namespace quarx::experimental::v1alpha1 {

struct NodeCountScalerSpec {
  std::string targetClusterName;
  // Marked NOT_EMPTY in the field table, unlike the cluster name.
  Strings targetComponentNames;

  static data::FieldTable Fields();
};

struct ComponentStatus {
  std::string name;
  int32_t currentReplicas = 0;
  int32_t readyReplicas = 0;
  int32_t availableReplicas = 0;
  int32_t desiredReplicas = 0;

  static data::FieldTable Fields();
};

struct NodeCountScalerStatus {
  std::vector<ComponentStatus> componentStatuses;
  std::vector<kube::Condition> conditions;
  kube::Timestamp lastScaleTime;

  static data::FieldTable Fields();
};

// Asks that components of a cluster be scaled with the number of nodes.
struct NodeCountScaler : kube::ApiObject {
  static constexpr const kube::Resource& kResource = types::kNodeCountScalers;

  NodeCountScalerSpec spec;
  NodeCountScalerStatus status;

  static data::FieldTable Fields();
};

}  // namespace quarx::experimental::v1alpha1
