// The least that makes built-in objects count as ready. No pods are made for workloads.
#pragma once

#include "tests/support/server/store.h"

namespace quarx::apiserver {

// Gives an object that has just been written the status that it would reach on a healthy cluster.
void MakeReady(Store& store, const Resource& resource, const Value& object);

// Removes what MakeReady made for an object that has been deleted.
void CleanUpAfter(Store& store, const Resource& resource, const Value& object);

}  // namespace quarx::apiserver
