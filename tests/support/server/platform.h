#pragma once

#include "tests/support/server/api_server.h"

namespace quarx {

// Defines all of the platform's kinds, in every version, and the volume snapshots that it builds on. They
// have a status subresource and printer columns, and take any fields.
void InstallPlatformKinds(ApiServer& server);

}  // namespace quarx
