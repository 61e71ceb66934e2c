/*
 * Sets limits on the depth and the total path length of a document, throwing beyond them, and
 * splits dotted keys into the names of levels.
 */
#include "src/configuration/formats/nesting.h"

#include "lib/base/error.h"
#include "lib/data/extent.h"

namespace quarx::configuration::formats {
namespace {

// Adds up the path lengths of all values, with one more for the dot after each name. {"a":{"b":1}}
// counts 0 for the document, 2 for a and 4 for a.b, so 6. Items of a list count the path of the
// list again.
size_t PathsSize(const Value& value, size_t path_size) {
  size_t size = path_size;
  for (const auto& [key, member] : data::GetObject(value)) {
    size += PathsSize(member, path_size + key.size() + 1);
  }
  for (const Value& item : data::GetArray(value)) size += PathsSize(item, path_size);
  return size;
}

}  // namespace

void CheckDepth(size_t depth) {
  if (depth > data::kMaxDepth) throw Error("nested more than {} levels deep", data::kMaxDepth);
}

Strings SplitKey(std::string_view key) {
  // One part more than the limit is enough for CheckDepth to notice the excess, without splitting
  // a huge key to its end.
  Strings names = Split(key, ".", data::kMaxDepth + 1);
  CheckDepth(names.size());
  return names;
}

// With {"a":{"b.c":1}} the key "a.b.c" gives a and "b.c": the top level has no "a.b.c", so a
// becomes a level, and there the rest is found whole.
Strings PathIn(const Value& document, std::string_view key) {
  Strings path;
  const Value* level = &document;
  std::string_view rest = key;
  for (const std::string& name : SplitKey(key)) {
    // At the last name this must stop, since remove_prefix below would cut more than the rest
    // holds.
    if (rest == name || data::Find(*level, {rest}) != nullptr) break;
    path.push_back(name);
    level = &data::Get(*level, {name});
    rest.remove_prefix(name.size() + 1);
  }
  path.emplace_back(rest);
  return path;
}

void CheckPathsSize(size_t size) {
  if (size > data::kCopyBudget) throw Error("the keys are too long");
}

void CheckPaths(const Value& document) { CheckPathsSize(PathsSize(document, 0)); }

}  // namespace quarx::configuration::formats
