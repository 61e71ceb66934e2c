/*
 * Names a set of kinds by walking a table in which wider sets stand before the narrower ones they
 * contain.
 */
#include "lib/cue/kind.h"

#include <string_view>
#include <utility>

#include "lib/base/strings.h"

namespace quarx::cue {

std::string KindName(Kinds kinds) {
  static constexpr std::pair<Kinds, std::string_view> kNames[] = {
      {kAnyKind, "_"},   {kNull, "null"},     {kBool, "bool"},   {kNumber, "number"}, {kInt, "int"},
      {kFloat, "float"}, {kString, "string"}, {kBytes, "bytes"}, {kList, "list"},     {kStruct, "struct"},
  };
  Strings names;
  for (const auto& [set, name] : kNames) {
    if ((kinds & set) != set) continue;
    names.emplace_back(name);
    // Kinds already named are taken out, so kInt | kFloat reads "number" and leaves nothing for
    // "int" or "float".
    kinds &= ~set;
  }
  if (names.empty()) return "_|_";
  return names.size() == 1 ? names[0] : "(" + Join(names, "|") + ")";
}

}  // namespace quarx::cue
