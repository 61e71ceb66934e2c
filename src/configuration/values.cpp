/*
 * Walks and rewrites untyped values by recursion, beside some set arithmetic, path joining and
 * JSONPath lookup. Both recursions start with an empty path, which JoinFieldPath extends at each
 * map on the way down, while lists add nothing to it.
 */
#include "src/configuration/values.h"

#include <algorithm>

#include "lib/data/json.h"
#include "lib/data/jsonpath.h"

namespace quarx::configuration {
namespace {

// For {"a": {"b": [1, 2]}} the visitor gets parent "a" and key "b" twice, with 1 and then with 2.
// The parent is a view of a local string, so a visitor must copy it to keep it.
void Walk(const Leaf& at, const std::function<void(const Leaf&)>& visit) {
  if (at.value.is_object()) {
    const std::string path = JoinFieldPath(at.parent, at.key);
    for (const auto& [key, member] : at.value.get_object()) Walk({path, key, member}, visit);
  } else if (at.value.is_array()) {
    for (const Value& item : at.value.get_array()) Walk({at.parent, at.key, item}, visit);
  } else if (!at.value.is_null()) {
    visit(at);
  }
}

void UpdateBelow(Value& value, const std::string& path, const std::function<Value(const Leaf&)>& replace) {
  if (value.is_array()) {
    for (Value& item : value.get_array()) UpdateBelow(item, path, replace);
  }
  if (!value.is_object()) return;
  // Built anew because members may drop out during the loop. Members that were null before are
  // kept, and so are maps that have become empty.
  Object kept;
  for (auto& [key, member] : value.get_object()) {
    if (member.is_structured()) {
      UpdateBelow(member, JoinFieldPath(path, key), replace);
    } else if (!member.is_null()) {
      member = replace({path, key, member});
      if (member.is_null()) continue;
    }
    kept.emplace(key, std::move(member));
  }
  value = std::move(kept);
}

}  // namespace

StringSet Difference(const StringSet& a, const StringSet& b) {
  StringSet rest;
  std::ranges::set_difference(a, b, std::inserter(rest, rest.end()));
  return rest;
}

// With {a, b} and {b, c} the inner difference is {a}, and taking that from {a, b} leaves {b}.
StringSet Union(const StringSet& a, const StringSet& b) { return Difference(a, Difference(a, b)); }

std::string RetrievalWithJSONPath(const Value& value, std::string_view expression) {
  const auto path = data::JsonPath::FromExpression(expression, data::MissingKeys::kFail);
  Array matches;
  for (const Value* match : path.Find(value)) matches.push_back(*match);
  const std::string text = matches.size() == 1 ? data::ToJson(matches.front()) : data::ToJson(matches);
  // An empty string is just its two quotes and keeps them.
  return text.size() > 2 && text.starts_with('"') ? text.substr(1, text.size() - 2) : text;
}

std::string JoinFieldPath(std::string_view parent, std::string_view key) {
  return std::string(parent).append(parent.empty() || key.empty() ? "" : ".").append(key);
}

void UnstructuredObjectWalk(const Value& root, const std::function<void(const Leaf&)>& visit) {
  Walk({"", "", root}, visit);
}

void UpdateMembers(Value& root, const std::function<Value(const Leaf&)>& replace) {
  UpdateBelow(root, "", replace);
}

}  // namespace quarx::configuration
