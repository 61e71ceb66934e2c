/*
 * Turns sizes and durations into a count of a base unit. The text and the base go through the same
 * reader, which gives bytes or milliseconds, and the count is one divided by the other. The two
 * public functions differ only in their table of units and the words of their errors.
 */
#include "src/configuration/units.h"

#include <span>

#include "lib/base/error.h"
#include "lib/base/strings.h"

namespace quarx::configuration {
namespace {

struct Unit {
  std::string_view name;
  // How many of the smallest unit, a byte or a millisecond, make up one of this unit.
  int64_t factor;
};

// Names must be in lower case, because the text is lowered before the lookup. Sizes go by powers
// of 1024, with or without the "b".
constexpr Unit kStorageUnits[] = {
    {"k", 1LL << 10}, {"kb", 1LL << 10}, {"m", 1LL << 20}, {"mb", 1LL << 20},
    {"g", 1LL << 30}, {"gb", 1LL << 30}, {"t", 1LL << 40}, {"tb", 1LL << 40},
    {"p", 1LL << 50}, {"pb", 1LL << 50}, {"e", 1LL << 60}, {"eb", 1LL << 60},
};

// "m" is a minute here but a size in the other table, so the two cannot be joined.
constexpr Unit kTimeUnits[] = {
    {"ms", 1},        {"s", 1000},         {"m", 60'000},     {"min", 60'000},
    {"h", 3'600'000}, {"hour", 3'600'000}, {"d", 86'400'000}, {"day", 86'400'000},
};

// The length of the sign and the digits at the front; zero without digits.
size_t NumberLength(std::string_view text) {
  const size_t sign = text.starts_with('-') ? 1 : 0;
  // When only digits follow, the search finds nothing and the end is the size of the text. "-5s"
  // gives 2; "-s" ends where its sign does and gives 0.
  const size_t end = std::min(text.find_first_not_of("0123456789", sign), text.size());
  return end > sign ? end : 0;
}

// In the smallest unit.
std::optional<int64_t> Amount(std::string_view text, std::span<const Unit> units) {
  const size_t length = NumberLength(text);
  std::optional<int64_t> amount = ParseInt(text.substr(0, length));
  if (!amount || length == text.size()) return amount;
  const Unit* unit = FindByName(units, ToLower(text.substr(length)));
  // An unknown unit and a product too large for 64 bits fail alike: "8eb" is 2^63, one more than
  // the largest value.
  if (unit == nullptr || __builtin_mul_overflow(*amount, unit->factor, &*amount)) return std::nullopt;
  return amount;
}

int64_t Count(std::string_view text, std::string_view base, std::span<const Unit> units,
              std::string_view what) {
  if (NumberLength(text) == 0) throw Error("failed to parse {} type[{}]", what, text);
  const std::optional<int64_t> amount = Amount(text, units);
  if (!amount) throw Error("failed to parse {} value[{}]", what, text);
  // A base that cannot be read becomes zero, which turns the division below off.
  const int64_t divisor = Amount(base, units).value_or(0);
  // "3gb" with the base "1mb" gives 3072, and "1500ms" with "1s" gives 1. A bare "3" is returned
  // undivided.
  return divisor > 0 && NumberLength(text) < text.size() ? *amount / divisor : *amount;
}

}  // namespace

int64_t ParseStorage(std::string_view text, std::string_view base) {
  return Count(text, base, kStorageUnits, "storage");
}

int64_t ParseTimeDuration(std::string_view text, std::string_view base) {
  return Count(text, base, kTimeUnits, "time duration");
}

}  // namespace quarx::configuration
