// The verbs that read. Each is called with the store locked, and throws its refusals.
#pragma once

#include "tests/support/server/api_request.h"
#include "tests/support/server/store.h"

namespace quarx::apiserver {

HttpResponse GetObject(const Store& store, const Resource& resource, const ApiRequest& request);
// Unlike a real server's, later pages show the objects as they are by then.
HttpResponse ListObjects(const Store& store, const Resource& resource, const ApiRequest& request);
HttpResponse WatchObjects(const Store& store, const ResourceRef& resource, const ApiRequest& request);

}  // namespace quarx::apiserver
