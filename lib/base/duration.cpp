/*
 * Reads and writes spans of time as text. ParseDuration adds up pairs of number and unit, such as
 * "1h30m", in nanoseconds, with TakeUpTo cutting each part off the front of what is left.
 * FormatDuration writes the same form, with Scaled placing the decimal point. HumanDuration stands
 * apart: it takes whole seconds and gives a coarse age, which drops the smaller unit as the age
 * grows.
 */
#include <algorithm>
#include <cmath>

#include "lib/base/error.h"
#include "lib/base/format.h"
#include "lib/base/time.h"

namespace quarx {
namespace {

constexpr uint64_t kSecond = 1'000'000'000;

struct Unit {
  std::string_view name;
  uint64_t nanoseconds;
};

// The micro sign and the Greek letter mu look alike but are different characters, so both are
// listed.
constexpr Unit kUnits[] = {{"ns", 1},         {"us", 1'000},  {"µs", 1'000},       {"μs", 1'000},
                           {"ms", 1'000'000}, {"s", kSecond}, {"m", 60 * kSecond}, {"h", 3600 * kSecond}};

// An end of npos takes all that is left, so a search that finds nothing can be passed straight in.
std::string_view TakeUpTo(std::string_view& text, size_t end) {
  const std::string_view taken = text.substr(0, end);
  text.remove_prefix(taken.size());
  return taken;
}

// `amount` in units of 10 to the power of `digits`, with the fraction that it needs.
std::string Scaled(uint64_t amount, int digits) {
  // The padding leaves a digit before the point: 5 with 3 digits is "0005", then "0.005". 1500
  // becomes "1.500" and ends as "1.5".
  std::string text = fmt::format("{:0{}}", amount, digits + 1);
  text.insert(text.size() - digits, ".");
  return std::string(TrimSuffix(TrimRight(text, "0"), "."));
}

}  // namespace

Duration ParseDuration(std::string_view text) {
  const auto invalid = [&] { return Error("time: invalid duration {}", Quote(text)); };
  std::string_view rest = text.starts_with('-') ? text.substr(1) : TrimPrefix(text, "+");
  if (rest == "0") return {};
  if (rest.empty()) throw invalid();

  int64_t total = 0;
  while (!rest.empty()) {
    const std::string_view whole = TakeUpTo(rest, rest.find_first_not_of("0123456789"));
    const std::string_view fraction =
        rest.starts_with('.') ? TakeUpTo(rest, rest.find_first_not_of("0123456789", 1)) : "";
    const std::optional<int64_t> count = whole.empty() ? 0 : ParseInt(whole);
    // Digits may be absent on one side of the point but not on both: ".5s" passes, while a lone
    // "." is a fraction of size 1 and fails.
    if (!count || (whole.empty() && fraction.size() < 2)) throw invalid();

    const std::string_view name = TakeUpTo(rest, rest.find_first_of(".0123456789"));
    if (name.empty()) throw Error("time: missing unit in duration {}", Quote(text));
    const Unit* unit = FindByName(kUnits, name);
    if (unit == nullptr) throw Error("time: unknown unit {} in duration {}", Quote(name), Quote(text));

    // Only the fraction goes through a double, so a large whole count loses no precision. "1.5h"
    // is a term of 3,600,000,000,000 and a part of 1,800,000,000,000.
    const int64_t part =
        std::llround(ParseFloat(fraction).value_or(0) * static_cast<double>(unit->nanoseconds));
    int64_t term = 0;
    if (__builtin_mul_overflow(*count, unit->nanoseconds, &term) ||
        __builtin_add_overflow(total, term, &total) || __builtin_add_overflow(total, part, &total)) {
      throw invalid();
    }
  }
  return Duration(text.starts_with('-') ? -total : total);
}

std::string FormatDuration(Duration duration) {
  const auto count = static_cast<uint64_t>(duration.count());
  // Negated as unsigned, because the smallest int64_t has no positive counterpart in its own type.
  const uint64_t size = duration.count() < 0 ? 0 - count : count;
  std::string text = duration.count() < 0 ? "-" : "";
  if (size == 0) return "0s";
  if (size < 1'000) return text + std::to_string(size) + "ns";
  if (size < 1'000'000) return text + Scaled(size, 3) + "µs";
  if (size < kSecond) return text + Scaled(size, 6) + "ms";
  const uint64_t minutes = size / (60 * kSecond);
  if (minutes >= 60) text += fmt::format("{}h", minutes / 60);
  // Zero minutes are written after hours, so 3600 seconds give "1h0m0s".
  if (minutes > 0) text += fmt::format("{}m", minutes % 60);
  return text + Scaled(size % (60 * kSecond), 9) + "s";
}

std::string HumanDuration(std::chrono::seconds age) {
  const auto pair = [](int64_t large, char large_unit, int64_t small, char small_unit) {
    return fmt::format("{}{}", large, large_unit) +
           (small == 0 ? "" : fmt::format("{}{}", small, small_unit));
  };
  // Go measures a span in 64 bits of nanoseconds, so kubectl's ages end a little past 292 years.
  constexpr int64_t kLongest = INT64_MAX / 1'000'000'000;
  const int64_t seconds = std::min(age.count(), kLongest), minutes = seconds / 60, hours = minutes / 60,
                days = hours / 24;
  // Clocks differ a little, so a moment up to a second ahead still counts as now.
  if (seconds < -1) return "<invalid>";
  if (seconds < 120) return fmt::format("{}s", std::max<int64_t>(seconds, 0));
  // 150 seconds give "2m30s", but 630 give "10m": from ten minutes on, the seconds are dropped.
  // The lines below do the same with larger units.
  if (hours < 3) return pair(minutes, 'm', minutes < 10 ? seconds % 60 : 0, 's');
  if (days < 2) return pair(hours, 'h', hours < 8 ? minutes % 60 : 0, 'm');
  if (days < 2 * 365) return pair(days, 'd', days < 8 ? hours % 24 : 0, 'h');
  return pair(days / 365, 'y', days < 8 * 365 ? days % 365 : 0, 'd');
}

}  // namespace quarx
