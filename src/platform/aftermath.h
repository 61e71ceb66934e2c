// What became of the operators that a command stopped, and of its release, once the command has ended short
// of its end. A signal leaves the command kTimeToEnd to say how it ended, and a server that has stopped
// answering must not keep it from that: everything is asked at once, and given up on within two seconds.
#pragma once

#include <optional>
#include <vector>

#include "lib/kube/workloads.h"
#include "src/platform/options.h"
#include "src/util/helm/install.h"

namespace quarx::platform {

struct Aftermath {
  // For each deployment asked about, in that order: whether it is at no replicas now. Nothing where no answer
  // came in time; a deployment that is gone is not stopped.
  std::vector<std::optional<bool>> stopped;
  // Whether the server said what the release is: its newest revision, or that there is none.
  bool release_known = false;
  std::optional<util::helm::Release> release;
};

// Of the release named "dorvane" in the namespace of `helm_cfg`. Also after a signal, which has cancelled the
// work.
Aftermath ReadAftermath(const Options& options, const std::vector<kube::Deployment>& deployments);

}  // namespace quarx::platform
