#pragma once

#include "tests/support/server/api_server.h"

namespace quarx {

// Defines all of the platform's kinds, in every version, and the volume snapshots that it builds on. They
// have a status subresource and printer columns, and take any fields.
void InstallPlatformKinds(ApiServer& server);

// Plays the operator: from now on an add-on that a client writes is at once as enabled or disabled as it
// asks.
void RunAddonController(ApiServer& server);

}  // namespace quarx
