// Which keys of an object a real server keeps, and in what order it writes them.
#pragma once

#include "tests/support/server/resource.h"

namespace quarx::apiserver {

// Removes the fields that the kind's schema does not know, and gives their paths. Nulls and empty metadata,
// which would not survive a real server's decoding, go silently.
Strings Prune(const Resource& resource, Value& object);

// Sorts all keys, except that a built-in kind has its top level and its metadata in their customary order.
void Arrange(const Resource& resource, Value& object);

}  // namespace quarx::apiserver
