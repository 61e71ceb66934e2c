// The settings of each type of workload that a cluster definition can give a component.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "src/apis/workloads/v1alpha1/instance_set.h"

namespace quarx::apps::v1alpha1 {

struct StatelessSetSpec {
  // A Kubernetes DeploymentStrategy.
  Object updateStrategy;

  static data::FieldTable Fields();
};

struct StatefulSetSpec {
  std::string updateStrategy;
  std::string llPodManagementPolicy;
  // A Kubernetes StatefulSetUpdateStrategy.
  Value llUpdateStrategy;

  static data::FieldTable Fields();
};

struct ConsensusMember {
  std::string name;
  std::string accessMode;
  std::optional<int32_t> replicas;

  static data::FieldTable Fields();
};

struct ConsensusSetSpec : StatefulSetSpec {
  ConsensusMember leader;
  std::vector<ConsensusMember> followers;
  std::optional<ConsensusMember> learner;

  static data::FieldTable Fields();
};

struct ReplicationSetSpec : StatefulSetSpec {
  static data::FieldTable Fields();
};

// A replicated state machine.
struct RSMSpec {
  std::vector<workloads::v1alpha1::ReplicaRole> roles;
  std::optional<workloads::v1alpha1::RoleProbe> roleProbe;
  std::optional<workloads::v1alpha1::MembershipReconfiguration> membershipReconfiguration;
  std::optional<std::string> memberUpdateStrategy;

  static data::FieldTable Fields();
};

}  // namespace quarx::apps::v1alpha1
