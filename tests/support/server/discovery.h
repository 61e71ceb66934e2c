// The documents that tell a client what the server has.
#pragma once

#include "tests/support/server/api_request.h"
#include "tests/support/server/store.h"

namespace quarx::apiserver {

HttpResponse DescribeVersion(std::string_view git_version);
// For /api, /apis and the groups and versions beneath them.
HttpResponse DescribeApi(const Store& store, const ApiRequest& request);
// For the paths beneath /openapi.
HttpResponse DescribeSchemas(const Store& store, const ApiRequest& request);

}  // namespace quarx::apiserver
