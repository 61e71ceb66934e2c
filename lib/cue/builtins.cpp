/*
 * Finds built-in functions by their full name and calls them with checked arguments. The letters
 * of a builtin's parameters are turned into sets of kinds, which Call compares with the arguments
 * before the function runs, so that a function can rely on the kinds its letters promise. Errors
 * from either step leave Call with the function's name added.
 */
#include "lib/cue/builtins.h"

#include <algorithm>

#include "lib/base/error.h"

namespace quarx::cue {
namespace {

Kinds KindsOfParameter(char letter) {
  switch (letter) {
    case 's': return kString;
    case 'i': return kInt;
    case 'n': return kNumber;
    case 'b': return kBool;
    case 'o': return kStruct;
    case '_': return kAnyKind;
    // Both "l" and the capitals come here, since a capital first of all asks for a list.
    default: return kList;
  }
}

void CheckArgument(const Datum& argument, char letter) {
  const Kinds wanted = KindsOfParameter(letter);
  if (!(argument.kind & wanted)) {
    throw Error("cannot use {} (type {}) as {}", Describe(argument), KindName(argument.kind),
                KindName(wanted));
  }
  if (!IsUpper(letter)) return;
  // "S" becomes "s" for each item, so an empty list passes.
  for (const Datum& item : argument.items) CheckArgument(item, static_cast<char>(letter - 'A' + 'a'));
}

}  // namespace

Kinds Builtin::first_parameter() const { return KindsOfParameter(parameters.front()); }

Datum Builtin::Call(Arguments arguments) const {
  try {
    for (size_t i = 0; i < arguments.size(); ++i) CheckArgument(arguments[i], parameters[i]);
    return function(arguments);
  } catch (const Error& error) {
    throw error.Wrap("error in call to {}", name);
  }
}

bool IsBuiltinPackage(std::string_view path) {
  static constexpr std::string_view kPackages[] = {"list", "math", "regexp", "strconv", "strings", "struct"};
  return std::ranges::find(kPackages, path) != std::end(kPackages);
}

const Builtin* FindBuiltin(std::string_view name) {
  for (std::span<const Builtin> table : {TextBuiltins(), NumberBuiltins(), CollectionBuiltins()}) {
    if (const Builtin* builtin = FindByName(table, name)) return builtin;
  }
  return nullptr;
}

}  // namespace quarx::cue
