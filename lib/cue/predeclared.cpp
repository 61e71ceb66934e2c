/*
 * Keeps the predeclared types in a constant table and finds them by name, with null for a name
 * that is not there.
 */
#include "lib/cue/predeclared.h"

#include <span>

#include "lib/base/strings.h"

namespace quarx::cue {
namespace {

// Limits are decimal text because some, like those of uint128, fit no standard integer type; the
// resolver parses them on use. uint has a lower limit only. Each type with an upper limit must
// have a lower one too, since the resolver takes an empty lowest to mean no limits.
constexpr PredeclaredType kTypes[] = {
    {"_", kAnyKind},
    {"bool", kBool},
    {"int", kInt},
    {"float", kFloat},
    {"number", kNumber},
    {"string", kString},
    {"bytes", kBytes},
    {"uint", kInt, "0"},
    {"uint8", kInt, "0", "255"},
    {"uint16", kInt, "0", "65535"},
    {"uint32", kInt, "0", "4294967295"},
    {"uint64", kInt, "0", "18446744073709551615"},
    {"uint128", kInt, "0", "340282366920938463463374607431768211455"},
    {"int8", kInt, "-128", "127"},
    {"int16", kInt, "-32768", "32767"},
    {"int32", kInt, "-2147483648", "2147483647"},
    {"int64", kInt, "-9223372036854775808", "9223372036854775807"},
    {"int128", kInt, "-170141183460469231731687303715884105728", "170141183460469231731687303715884105727"},
    {"rune", kInt, "0", "1114111"},
    {"float32", kNumber, "-3.40282346638528859811704183484516925440e+38",
     "3.40282346638528859811704183484516925440e+38"},
    {"float64", kNumber, "-1.797693134862315708145274237317043567981e+308",
     "1.797693134862315708145274237317043567981e+308"},
};

}  // namespace

const PredeclaredType* FindPredeclaredType(std::string_view name) {
  const std::span types(kTypes);
  return FindByName(types, name);
}

}  // namespace quarx::cue
