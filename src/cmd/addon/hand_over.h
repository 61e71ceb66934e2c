#pragma once

#include "lib/kube/client.h"
#include "src/cmd/addon/labels.h"

namespace quarx::cmd::addon {

// Where a platform of the 1.0 line runs beside an older one, both versions of an add-on want the same
// ClusterDefinitions and ComponentVersions, and Helm refuses objects that another release owns. This gives
// those that exist to the add-on's release in the 1.0 platform, with the spec that the new chart renders.
// Anywhere else it does nothing.
void Process09ClusterDefAndComponentVersions(const kube::Client& client, const Addon& addon);

}  // namespace quarx::cmd::addon
