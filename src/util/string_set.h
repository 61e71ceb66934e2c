#pragma once

#include <functional>
#include <set>
#include <string>

namespace quarx::util {

using StringSet = std::set<std::string, std::less<>>;

// The keys of a map or an Object.
template <class AnyMap>
StringSet ToSet(const AnyMap& map) {
  StringSet keys;
  for (const auto& [key, value] : map) keys.emplace(key);
  return keys;
}

}  // namespace quarx::util
