#pragma once

#include "tests/support/server/api_server.h"

namespace quarx {

// Defines all of the platform's kinds, in every version. They have a status subresource and printer columns,
// and take any spec and status.
void InstallPlatformKinds(ApiServer& server);

}  // namespace quarx
