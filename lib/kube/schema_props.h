#pragma once

#include "lib/data/value.h"

namespace quarx::kube {

// An OpenAPI v3 schema as Kubernetes writes that of a custom resource: its keywords in their customary order,
// without the empty and the unknown ones. Write the result with KeyOrder::kAsGiven.
Value InSchemaOrder(const Value& schema);

}  // namespace quarx::kube
