// The two standard ways to describe a change of a JSON document. Kubernetes' own is in strategic_merge.h.
#pragma once

#include "lib/data/value.h"

namespace quarx::data {

// RFC 7386: objects merge, null removes a key, and anything else, a list too, replaces.
Value ApplyMergePatch(Value target, const Value& patch);

// The merge patch that turns one document into the other; {} for equal objects.
Value CreateMergePatch(const Value& before, const Value& after);

// RFC 6902: a list of add, remove, replace, move, copy and test operations. Throws when one of them fails.
Value ApplyJsonPatch(Value target, const Value& operations);

}  // namespace quarx::data
