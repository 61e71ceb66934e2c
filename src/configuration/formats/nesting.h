// The bound on nesting that lets every format, and all that reads their values, work by recursion.
#pragma once

#include <string_view>

#include "lib/base/error.h"
#include "lib/data/value.h"

namespace quarx::configuration::formats {

inline void CheckDepth(size_t depth) {
  if (depth > data::kMaxDepth) throw Error("nested more than {} levels deep", data::kMaxDepth);
}

// The names of a key, each of which is a level.
inline Strings SplitKey(std::string_view key) {
  Strings names = Split(key, ".", data::kMaxDepth + 1);
  CheckDepth(names.size());
  return names;
}

}  // namespace quarx::configuration::formats
