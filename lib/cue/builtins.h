// The functions of the standard packages. All are pure, and take and give concrete values.
#pragma once

#include <span>
#include <string_view>

#include "lib/cue/datum.h"

namespace quarx::cue {

using Arguments = std::span<const Datum>;

struct Builtin {
  // A validator gives a bool; called without its first argument, it is a constraint on that argument.
  enum Role { kFunction, kValidator };

  // With the package: "strings.ToUpper".
  std::string_view name;
  // A letter for each: s string, i int, n number, l list, o struct, b bool.
  // In capitals, a list of such; "_" is any value.
  std::string_view parameters;
  Datum (*function)(Arguments);
  Role role = kFunction;
  // An argument that is part of the function: the comparator of list.Sort.
  std::string_view fixed_argument;

  Kinds first_parameter() const;
  // Throws when an argument is of the wrong kind or the function fails. There must be one for each parameter.
  Datum Call(Arguments arguments) const;
};

bool IsBuiltinPackage(std::string_view path);
const Builtin* FindBuiltin(std::string_view name);
// list.Sort or list.IsSorted, for the comparator list.Ascending or list.Descending; null for another.
const Builtin* FindOrderedBuiltin(std::string_view name, std::string_view comparator);

// The tables that FindBuiltin searches.
std::span<const Builtin> TextBuiltins();
std::span<const Builtin> NumberBuiltins();
std::span<const Builtin> CollectionBuiltins();

}  // namespace quarx::cue
