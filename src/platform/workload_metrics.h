// How many pods of a workload are ready, and what they use.
#pragma once

#include <string>
#include <vector>

#include "lib/kube/client.h"

namespace quarx::platform {

inline constexpr char kNotAvailable[] = "N/A";

struct WorkloadMetrics {
  // Such as "2/3", "15m" and "64Mi".
  std::string ready = kNotAvailable;
  std::string cpu = kNotAvailable;
  std::string memory = kNotAvailable;
};

// One for each workload, in their order. A workload whose pods cannot be told adds to `errors`; a cluster
// that serves no metrics does not.
std::vector<WorkloadMetrics> ComputeMetricByWorkloads(const kube::Client& client, const Array& workloads,
                                                      std::vector<Error>& errors);

}  // namespace quarx::platform
