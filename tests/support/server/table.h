#pragma once

#include "tests/support/server/api_request.h"
#include "tests/support/server/resource.h"

namespace quarx::apiserver {

bool WantsTable(const ApiRequest& request);

// The Table that kubectl prints. Built-in kinds have only the columns Name and Age.
Value MakeTable(const Resource& resource, const ApiRequest& request, Array objects, const Object& metadata);

}  // namespace quarx::apiserver
