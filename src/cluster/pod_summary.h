// What kubectl says of a pod as a whole.
#pragma once

#include <string>

#include "lib/kube/pod.h"

namespace quarx::cluster {

// "Running", "Init:1/3", "CrashLoopBackOff", "Terminating" and the like.
std::string GetPodPhase(const kube::Pod& pod);

// The requests and limits by which the pod is scheduled: the most that its containers need at one time, and
// its overhead.
kube::ResourceRequirements PodRequestsAndLimits(const kube::Pod& pod);

}  // namespace quarx::cluster
