/*
 * Turns a retention period into nanoseconds in three steps: the text is cut into terms, which
 * leave one count per unit, the counts are weighted and summed into minutes, and the minutes are
 * scaled up. Counts and kUnits share their indices, so the order of kUnits fixes both which suffix
 * is tried first and which count belongs to it. Malformed text and overflow both end in a thrown
 * Error.
 */
#include "src/apis/dataprotection/v1alpha1/retention_period.h"

#include <algorithm>
#include <array>

#include "lib/base/error.h"
#include "lib/base/format.h"
#include "lib/base/strings.h"

namespace quarx::dataprotection::v1alpha1 {
namespace {

struct Unit {
  std::string_view suffix;
  int64_t minutes;
};

// "mo" must be tried before "m".
constexpr std::array<Unit, 6> kUnits{
    {{"y", 525600}, {"mo", 43200}, {"w", 10080}, {"d", 1440}, {"h", 60}, {"m", 1}}};

// The number given for each of kUnits.
using Counts = std::array<int64_t, kUnits.size()>;

Error InvalidDuration() { return Error("invalid duration provided"); }

// Takes the number off the front of `rest`.
int64_t NextNumber(std::string_view& rest) {
  // The sign covers its own term only: "-1d2h" is -1440 + 120 = -1320 minutes.
  const bool negative = rest.starts_with('-');
  if (negative) rest.remove_prefix(1);
  const std::string_view digits(rest.begin(), std::ranges::find_if_not(rest, IsDigit));
  if (digits.empty()) throw InvalidDuration();
  const std::optional<int64_t> number = ParseInt(digits);
  if (!number) throw Error("{}: parsing {}: value out of range", InvalidDuration(), Quote(digits));
  rest.remove_prefix(digits.size());
  return negative ? -*number : *number;
}

Counts ParseDuration(std::string_view period) {
  Counts counts{};
  // Blanks are trimmed at the two ends only, so "1d 2h" throws, as does a bare "5", which has no
  // unit.
  for (std::string_view rest = Trim(period); !rest.empty();) {
    const int64_t number = NextNumber(rest);
    const auto* unit =
        std::ranges::find_if(kUnits, [&](const Unit& u) { return rest.starts_with(u.suffix); });
    if (unit == kUnits.end()) throw InvalidDuration();
    counts[unit - kUnits.begin()] = number;
    rest.remove_prefix(unit->suffix.size());
  }
  return counts;
}

int64_t CheckedProduct(int64_t a, int64_t b) {
  int64_t product = 0;
  if (__builtin_mul_overflow(a, b, &product)) throw InvalidDuration();
  return product;
}

int64_t ToMinutes(const Counts& counts) {
  int64_t minutes = 0;
  // "1y6mo" gives 1 * 525600 + 6 * 43200 = 784800 minutes.
  for (size_t i = 0; i < counts.size(); ++i) {
    if (__builtin_add_overflow(minutes, CheckedProduct(counts[i], kUnits[i].minutes), &minutes)) {
      throw InvalidDuration();
    }
  }
  return minutes;
}

}  // namespace

std::chrono::nanoseconds ToDuration(std::string_view period) {
  constexpr std::chrono::nanoseconds kMinute = std::chrono::minutes(1);
  return std::chrono::nanoseconds(CheckedProduct(ToMinutes(ParseDuration(period)), kMinute.count()));
}

}  // namespace quarx::dataprotection::v1alpha1
