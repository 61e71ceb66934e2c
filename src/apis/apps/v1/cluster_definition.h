#pragma once

#include <optional>
#include <string>
#include <vector>

#include "lib/kube/meta.h"
#include "src/apis/apps/v1/definition_status.h"
#include "src/types/resources.h"

namespace quarx::apps::v1 {

struct ClusterTopologyComponent {
  std::string name;
  // The name of a component definition, a prefix of names, or a regular expression.
  std::string compDef;
  std::optional<bool> template_;

  static data::FieldTable Fields();
};

struct ClusterTopologySharding {
  std::string name;
  std::string shardingDef;

  static data::FieldTable Fields();
};

// Names of components, from first to last.
struct ClusterTopologyOrders {
  Strings provision;
  Strings terminate;
  Strings update;

  static data::FieldTable Fields();
};

struct ClusterTopology {
  std::string name;
  std::vector<ClusterTopologyComponent> components;
  std::vector<ClusterTopologySharding> shardings;
  std::optional<ClusterTopologyOrders> orders;
  bool default_ = false;

  static data::FieldTable Fields();
};

struct ClusterDefinitionSpec {
  std::vector<ClusterTopology> topologies;

  static data::FieldTable Fields();
};

struct ClusterDefinitionStatus : DefinitionStatus {
  std::string topologies;

  static data::FieldTable Fields();
};

struct ClusterDefinition : kube::ApiObject {
  static constexpr const kube::Resource& kResource = types::kClusterDefinitions;

  ClusterDefinitionSpec spec;
  ClusterDefinitionStatus status;

  static data::FieldTable Fields();
};

}  // namespace quarx::apps::v1
