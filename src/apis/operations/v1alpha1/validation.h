// The rules that decide whether an operations request may run against its cluster. They change nothing,
// and throw at the first rule that is broken.
#pragma once

#include <string>

#include "lib/kube/client.h"
#include "src/apis/apps/v1/cluster.h"
#include "src/apis/operations/v1alpha1/ops_request.h"

namespace quarx::operations::v1alpha1 {

struct OpsRequestBehaviour {
  // The phases of a cluster in which the operation may start; none means any.
  Strings from_cluster_phases;
  // The phase that the cluster has meanwhile.
  std::string to_cluster_phase;
};

// By the type of operation. Only the operator knows these, so a client's table is empty.
using OpsRequestBehaviourTable = Map<OpsRequestBehaviour>;

enum class PhaseCheck { kCheck, kSkip };

// ValidateClusterPhase, unless it is skipped, and then ValidateOps.
void Validate(const OpsRequest& request, const kube::Client& client, const apps::v1::Cluster& cluster,
              PhaseCheck phase_check, const OpsRequestBehaviourTable& behaviours = {});

// In a phase from which it may not start, a request passes only if it is forced or can wait in the queue.
void ValidateClusterPhase(const OpsRequest& request, const apps::v1::Cluster& cluster,
                          const OpsRequestBehaviourTable& behaviours = {});

// The rules of the request's type; some types have none.
void ValidateOps(const OpsRequest& request, const kube::Client& client, const apps::v1::Cluster& cluster);

}  // namespace quarx::operations::v1alpha1
