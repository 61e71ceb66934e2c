#pragma once

#include <string>
#include <vector>

#include "lib/kube/meta.h"
#include "lib/kube/quantity.h"
#include "lib/kube/scheduling.h"

namespace quarx::kube {

struct NodeSpec {
  std::string providerID;
  bool unschedulable = false;
  std::vector<Taint> taints;
  Object other_keys;

  static data::FieldTable Fields();
};

inline constexpr char kNodeAddressInternalIP[] = "InternalIP";
inline constexpr char kNodeAddressExternalIP[] = "ExternalIP";
inline constexpr char kNodeAddressInternalDNS[] = "InternalDNS";
inline constexpr char kNodeAddressExternalDNS[] = "ExternalDNS";

struct NodeAddress {
  std::string type;
  std::string address;
  Object other_keys;

  static data::FieldTable Fields();
};

struct NodeStatus {
  ResourceList capacity;
  ResourceList allocatable;
  std::vector<Condition> conditions;
  std::vector<NodeAddress> addresses;
  Value nodeInfo;
  Object other_keys;

  static data::FieldTable Fields();
};

struct Node : ApiObject {
  static constexpr const Resource& kResource = kNodes;

  NodeSpec spec;
  NodeStatus status;
  Object other_keys;

  static data::FieldTable Fields();
};

}  // namespace quarx::kube
