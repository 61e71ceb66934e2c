#pragma once

#include <string>
#include <string_view>

#include "lib/kube/client.h"

namespace quarx::cluster {

// A plant and two digits, such as "maple07".
std::string GenerateName();

// One that no cluster of the namespace bears.
std::string GenerateClusterName(const kube::Client& client, std::string_view ns);

}  // namespace quarx::cluster
