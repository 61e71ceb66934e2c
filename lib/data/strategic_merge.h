// Kubernetes' strategic merge patch: a merge patch in which certain lists of the built-in kinds (containers,
// ports, volumes and so on) merge item by item, and in which keys beginning with "$" give directions.
#pragma once

#include <string_view>

#include "lib/data/value.h"

namespace quarx::data {

// Whether Helm patches objects of this apiVersion strategically. Others, custom resources and their
// definitions among them, get a merge patch.
bool MergesStrategically(std::string_view api_version);

// The "kind" of `target` tells which lists merge. Throws on a malformed patch.
Value ApplyStrategicPatch(const Value& target, const Value& patch);

// The patch for the `live` object that removes what `original` had and `modified` lacks, sets what `modified`
// has, and leaves what others have added. It is {} when there is nothing to do. Throws when an item lacks the
// key that its list merges by.
Value CreateThreeWayPatch(const Value& original, const Value& modified, const Value& live);

}  // namespace quarx::data
