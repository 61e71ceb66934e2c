// The kinds that the platform serves, for code that learns an object's kind only at run time.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "lib/data/record.h"
#include "lib/kube/resource.h"

namespace quarx::scheme {

struct KnownKind {
  kube::Resource resource;
  data::FieldTable (*fields)();
  // These read an object, or a list of them, into the kind's record and write it out again.
  Value (*rewrite)(const Value& object);
  Value (*rewrite_list)(const Value& list);
};

std::span<const KnownKind> Kinds();

// For kube::Discovery::Know.
std::vector<kube::Resource> Resources();

// Null for a kind that is not the platform's.
const KnownKind* FindKind(std::string_view api_version, std::string_view kind);

// An object or a list as its record writes it: the keys in order, without unknown ones. Throws on an unknown
// kind and on a value of the wrong type.
Value Normalize(const Value& object);

}  // namespace quarx::scheme
