/*
 * Sorts unquoted YAML texts into nulls, booleans, numbers and mere text. Both entry points branch
 * on the first character: a digit, sign or dot leads to the number path, and anything else, even
 * an empty text, to the word tables, so a text is never tried as both. Resolving returns the
 * value, while the check for typed looks only asks whether there is one, after trying dates and
 * base 60 forms.
 */
#include "lib/data/yaml_scalar.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace quarx::data {
namespace {

constexpr std::string_view kNulls[] = {"", "~", "null", "Null", "NULL"};
constexpr std::string_view kTrues[] = {"y",    "Y",    "yes", "Yes", "YES", "true",
                                       "True", "TRUE", "on",  "On",  "ON"};
constexpr std::string_view kFalses[] = {"n",     "N",     "no",  "No",  "NO", "false",
                                        "False", "FALSE", "off", "Off", "OFF"};
constexpr std::string_view kInfinities[] = {".inf", ".Inf", ".INF"};
constexpr std::string_view kNans[] = {".nan", ".NaN", ".NAN"};
constexpr size_t kLongestWord = 5;
// The first characters of the null and boolean words. A word added with another initial, or longer
// than the limit above, is turned down before the tables are searched.
constexpr std::string_view kInitials = "~nNyYtTfFoO";

bool IsAmong(std::span<const std::string_view> words, std::string_view text) {
  return std::ranges::find(words, text) != words.end();
}

std::string_view WithoutSign(std::string_view text) {
  return text.starts_with('+') || text.starts_with('-') ? text.substr(1) : text;
}

std::optional<Value> ResolveWord(std::string_view text) {
  if (text.size() > kLongestWord || !Contains(kInitials, text.substr(0, 1))) return std::nullopt;
  if (IsAmong(kNulls, text)) return Value();
  if (IsAmong(kTrues, text)) return Value(true);
  if (IsAmong(kFalses, text)) return Value(false);
  return std::nullopt;
}

// The letters cover hex digits, exponents and base prefixes. With no "n" or "i" among them,
// spellings such as "+inf" never reach strtod, which would accept them.
bool MayBeInNumber(char c) { return IsDigit(c) || Contains("+-._abcdefABCDEFoOxX", {&c, 1}); }

std::optional<Value> ResolveNumber(std::string_view text) {
  using Limits = std::numeric_limits<double>;
  if (IsAmong(kInfinities, WithoutSign(text))) {
    return Value(text[0] == '-' ? -Limits::infinity() : Limits::infinity());
  }
  // No sign is dropped here, so "-.nan" stays text.
  if (IsAmong(kNans, text)) return Value(Limits::quiet_NaN());
  if (!std::ranges::all_of(text, MayBeInNumber)) return std::nullopt;

  const std::string digits = ReplaceAll(text, "_", "");
  if (const auto number = ParseInt(digits, 0)) return Value(*number);
  if (const auto number = ParseUint(digits, 0)) return Value(*number);
  // Without this, "._5" would pass as .5 once its underscore is gone, and strtod would read
  // "0x1.8" as 1.5.
  if (text.starts_with("._") || digits.find_first_of("xX") != std::string::npos) return std::nullopt;

  // Unlike ParseFloat, strtod takes a number that is too small for zero.
  char* end = nullptr;
  const double number = std::strtod(digits.c_str(), &end);
  // Text left over, as in "1.2.3", or a lone "-" leaves `end` short of the terminator; "1e999"
  // overflows to infinity and stays text.
  return *end == '\0' && std::isfinite(number) ? std::optional<Value>(number) : std::nullopt;
}

// Consumes the text from the front, so a scanner is good for one match. It holds only a view,
// which must outlive it.
class TimeScanner {
 public:
  explicit TimeScanner(std::string_view text) : rest_(text) {}

  // A date, alone or followed by a time: with a zone after "T", without one after a blank.
  bool Matches() {
    if (!Date()) return false;
    if (rest_.empty()) return true;
    // A failed Skip consumes nothing, so the blank can still be tried after "T".
    const bool matches = Skip("Tt") ? Clock() && Zone() : Skip(" ") && Clock();
    return matches && rest_.empty();
  }

 private:
  bool Skip(std::string_view any_of) {
    if (rest_.empty() || any_of.find(rest_.front()) == std::string_view::npos) return false;
    rest_.remove_prefix(1);
    return true;
  }

  std::optional<unsigned> Number(size_t fewest_digits, size_t most_digits, unsigned max) {
    unsigned number = 0;
    size_t count = 0;
    for (; count < most_digits && count < rest_.size() && IsDigit(rest_[count]); ++count) {
      number = number * 10 + static_cast<unsigned>(rest_[count] - '0');
    }
    rest_.remove_prefix(count);
    // Callers test for presence, so "00" counts as a number.
    return count >= fewest_digits && number <= max ? std::optional(number) : std::nullopt;
  }

  bool Date() {
    const auto year = Number(4, 4, 9999);
    const auto month = year && Skip("-") ? Number(1, 2, 12) : std::nullopt;
    const auto day = month && Skip("-") ? Number(1, 2, 31) : std::nullopt;
    // Refuses what the ranges let through, such as 2023-02-30 or month 0.
    return day &&
           (std::chrono::year(static_cast<int>(*year)) / std::chrono::month(*month) / std::chrono::day(*day))
               .ok();
  }

  bool Clock() {
    if (!(Number(1, 2, 23) && Skip(":") && Number(1, 2, 59) && Skip(":") && Number(1, 2, 59))) return false;
    if (!Skip(".,")) return true;
    const size_t before = rest_.size();
    rest_ = TrimLeft(rest_, "0123456789");
    return rest_.size() < before;
  }

  bool Zone() { return Skip("Z") || (Skip("+-") && Number(2, 2, 24) && Skip(":") && Number(2, 2, 60)); }

  std::string_view rest_;
};

// Such as 1:30 and 190:20:30.15.
bool IsBase60(std::string_view text) {
  constexpr std::string_view kDigits = "0123456789_";
  text = WithoutSign(text);
  if (text.empty() || !IsDigit(text.front())) return false;
  text = TrimLeft(text, kDigits);
  if (!text.starts_with(':')) return false;
  while (text.size() > 1 && text[0] == ':' && IsDigit(text[1])) {
    // Takes two digits only up to 59: "1:75" loses ":7", and the "5" left over fails the final
    // test.
    text.remove_prefix(text.size() > 2 && text[1] <= '5' && IsDigit(text[2]) ? 3 : 2);
  }
  return text.empty() || (text.front() == '.' && TrimLeft(text.substr(1), kDigits).empty());
}

bool StartsLikeNumber(std::string_view text) {
  return !text.empty() && (IsDigit(text[0]) || text[0] == '+' || text[0] == '-' || text[0] == '.');
}

}  // namespace

std::optional<Value> ResolvePlainScalar(std::string_view text) {
  return StartsLikeNumber(text) ? ResolveNumber(text) : ResolveWord(text);
}

bool LooksTyped(std::string_view text) {
  if (!StartsLikeNumber(text)) return ResolveWord(text).has_value();
  return TimeScanner(text).Matches() || IsBase60(text) || ResolveNumber(text);
}

}  // namespace quarx::data
