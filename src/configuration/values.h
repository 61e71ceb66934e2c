// Small operations on sets of names and on untyped values.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "lib/data/value.h"
#include "src/util/string_set.h"

namespace quarx::configuration {

using util::StringSet;

inline StringSet NewSet(const Strings& names) { return {names.begin(), names.end()}; }

// The members of `a` that `b` lacks.
StringSet Difference(const StringSet& a, const StringSet& b);

// Despite its name, the members that the two have in common.
StringSet Union(const StringSet& a, const StringSet& b);

// The JSON text of the match, or of the list of several. A string that is not empty loses its quotes but
// keeps its escapes. Throws when nothing matches.
std::string RetrievalWithJSONPath(const Value& value, std::string_view expression);

// "parent.key", or the one of them that is not empty.
std::string JoinFieldPath(std::string_view parent, std::string_view key);

// One scalar met by a walk. The items of a list have the parent and the key of the list.
struct Leaf {
  std::string_view parent;
  std::string_view key;
  const Value& value;
};

// Visits every scalar but the nulls.
void UnstructuredObjectWalk(const Value& root, const std::function<void(const Leaf&)>& visit);

// Replaces each such scalar that is a member of a map by what `replace` gives; null removes the member.
void UpdateMembers(Value& root, const std::function<Value(const Leaf&)>& replace);

}  // namespace quarx::configuration
