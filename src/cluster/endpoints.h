// The addresses under which a component can be reached.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "lib/kube/client.h"
#include "lib/kube/node.h"
#include "lib/kube/service.h"

namespace quarx::cluster {

// A service may be in both lists, or in neither.
struct ComponentServices {
  std::vector<const kube::Service*> internal;
  std::vector<const kube::Service*> external;
};

// The result points into `services`.
ComponentServices GetComponentServices(const std::vector<kube::Service>& services,
                                       std::string_view component);

// "<host>:<port>", one for each port of each service.
struct ComponentEndpoints {
  Strings internal;
  Strings external;
};

// Node ports are reached through the first of `nodes`, and are left out when there is none.
ComponentEndpoints GetComponentEndpoints(const std::vector<kube::Node>& nodes,
                                         const std::vector<kube::Service>& services,
                                         std::string_view component);

// Looks at the first twenty nodes only.
std::optional<kube::Node> GetReadyNodeForNodePort(const kube::Client& client);

}  // namespace quarx::cluster
