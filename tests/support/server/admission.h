// What the server adds to an object that is written, and what it refuses in one.
#pragma once

#include "tests/support/server/resource.h"

namespace quarx::apiserver {

// Fills in what the object lacks: its uid, creation time and generation, and the defaults of its kind.
// `previous` is the object that it replaces, or null.
void ApplyDefaults(const Resource& resource, Value& object, const Value& previous);

// Throws on a bad name or label, and on the few faults of built-in kinds that the server knows.
void Validate(const Resource& resource, const Value& object, const Value& previous);

}  // namespace quarx::apiserver
