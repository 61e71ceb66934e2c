/*
 * Checks the form of a schedule without working out when it next runs. A zone prefix is split off
 * first; the rest is either a descriptor or a row of fields, and each field is taken apart into
 * items, steps, ranges and at last single values. Text that fails at one of these stages makes the
 * answer false.
 */
#include "src/util/cron.h"

#include <algorithm>
#include <optional>

#include "lib/base/error.h"
#include "lib/base/strings.h"
#include "lib/base/time.h"
#include "lib/tmpl/functions/zone.h"

namespace quarx::util {
namespace {

struct Field {
  int64_t min;
  int64_t max;
  // Of the values from `min` on, separated by blanks.
  std::string_view names = {};
};

// In the order of the words in a schedule, since IsSchedule pairs them by position. Both bounds
// are allowed values, so 7 is refused as a day of the week.
constexpr Field kFields[] = {{0, 59},
                             {0, 23},
                             {1, 31},
                             {1, 12, "jan feb mar apr may jun jul aug sep oct nov dec"},
                             {0, 6, "sun mon tue wed thu fri sat"}};

constexpr std::string_view kDescriptors[] = {"@yearly", "@annually", "@monthly", "@weekly",
                                             "@daily",  "@midnight", "@hourly"};

std::optional<int64_t> ParseValue(std::string_view text, const Field& field) {
  const Strings names = SplitWords(field.names);
  const auto named = std::ranges::find(names, ToLower(text));
  // "mar" stands at index 2 of a field that starts at 1, which gives 3.
  if (named != names.end()) return field.min + (named - names.begin());
  const std::optional<int64_t> number = ParseInt(text);
  return number && *number >= field.min && *number <= field.max ? number : std::nullopt;
}

// "*", "?", "5" or "1-5".
bool IsRange(std::string_view text, const Field& field) {
  if (text == "*" || text == "?") return true;
  const Strings ends = Split(text, "-", 2);
  // A single value is both ends of its range: "5" is checked as 5 to 5. Names compare as numbers,
  // so "fri-mon" is refused, being 5 to 1.
  const std::optional<int64_t> first = ParseValue(ends.front(), field);
  const std::optional<int64_t> last = ParseValue(ends.back(), field);
  return first && last && *first <= *last;
}

// Ranges separated by commas, each with an optional "/<step>".
bool IsField(std::string_view text, const Field& field) {
  return std::ranges::all_of(Split(text, ","), [&](const std::string& item) {
    const Strings parts = Split(item, "/", 2);
    return IsRange(parts[0], field) && (parts.size() == 1 || ParseInt(parts[1]).value_or(0) > 0);
  });
}

bool IsDuration(std::string_view text) {
  try {
    ParseDuration(text);
    return true;
  } catch (const Error&) {
    return false;
  }
}

bool IsSchedule(std::string_view text) {
  constexpr std::string_view kEvery = "@every ";
  if (text.starts_with(kEvery)) return IsDuration(text.substr(kEvery.size()));
  if (text.starts_with('@')) return std::ranges::count(kDescriptors, text) != 0;
  // Also false when the counts differ, so four or six words are refused.
  return std::ranges::equal(SplitWords(text), kFields, IsField);
}

bool IsZone(std::string_view name) {
  return name == "UTC" || name == "Local" || tmpl::NamedZone(name, Now()).has_value();
}

}  // namespace

bool IsCronExpression(std::string_view text) {
  if (!text.starts_with("TZ=") && !text.starts_with("CRON_TZ=")) return IsSchedule(text);
  const auto zone_and_schedule = Cut(text.substr(text.find('=') + 1), " ");
  // Without the trim, a second blank before "@daily" would hide its "@" from IsSchedule.
  return zone_and_schedule && IsZone(zone_and_schedule->first) && IsSchedule(Trim(zone_and_schedule->second));
}

}  // namespace quarx::util
