// The platform's custom resource definitions, which every release publishes as one file beside its chart.
#pragma once

#include <ostream>
#include <string_view>

#include "lib/kube/client.h"

namespace quarx::platform {

// Replaces the definitions by those of a version, and waits until they are served. The empty version is the
// program's own. For a version without such a file it only writes a notice to `out`.
void CreateOrUpdateCRDS(const kube::Client& client, std::string_view version, std::ostream& out);

// The resource that a definition declares, in its storage version.
kube::GroupVersionResource GetGVRByCRD(const Value& crd);

}  // namespace quarx::platform
