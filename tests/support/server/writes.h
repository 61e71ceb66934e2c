// The verbs that write. Each is called with the store locked, and throws its refusals.
#pragma once

#include "tests/support/server/api_request.h"
#include "tests/support/server/store.h"

namespace quarx::apiserver {

struct Outcome {
  HttpResponse response;
  // What was written or deleted; nothing after a dry run.
  std::vector<StoredObject> objects;
};

Outcome CreateObject(Store& store, const Resource& resource, const ApiRequest& request);
Outcome UpdateObject(Store& store, const Resource& resource, const ApiRequest& request);
Outcome PatchObject(Store& store, const Resource& resource, const ApiRequest& request);
Outcome DeleteObject(Store& store, const Resource& resource, const ApiRequest& request);
Outcome DeleteCollection(Store& store, const Resource& resource, const ApiRequest& request);

}  // namespace quarx::apiserver
