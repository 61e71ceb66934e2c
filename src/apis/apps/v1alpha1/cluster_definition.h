// The legacy form of a cluster definition, which still holds the definitions of its components.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lib/kube/meta.h"
#include "src/apis/apps/v1/cluster_definition.h"
#include "src/apis/apps/v1alpha1/cluster_component_definition.h"
#include "src/types/resources.h"

namespace quarx::apps::v1alpha1 {

// Unchanged in the later version.
using v1::ClusterTopologyOrders;

struct ClusterTopologyComponent {
  std::string name;
  std::string compDef;

  static data::FieldTable Fields();
};

struct ClusterTopology {
  std::string name;
  data::NullableList<ClusterTopologyComponent> components;
  std::optional<ClusterTopologyOrders> orders;
  bool default_ = false;

  static data::FieldTable Fields();
};

struct ClusterDefinitionSpec {
  std::string type;
  data::NullableList<ClusterComponentDefinition> componentDefs;
  StringMap connectionCredential;
  std::vector<ClusterTopology> topologies;

  static data::FieldTable Fields();
};

struct ClusterDefinitionStatus {
  int64_t observedGeneration = 0;
  std::string phase;
  std::string message;
  std::string topologies;
  std::string serviceRefs;

  static data::FieldTable Fields();
};

struct ClusterDefinition : kube::ApiObject {
  static constexpr const kube::Resource& kResource = types::kLegacyClusterDefinitions;

  ClusterDefinitionSpec spec;
  ClusterDefinitionStatus status;

  static data::FieldTable Fields();
};

}  // namespace quarx::apps::v1alpha1
