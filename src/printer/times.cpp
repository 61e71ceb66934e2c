/*
 * Turns timestamps into dates and ages, with a fixed text for those that hold no usable time.
 */
#include "src/printer/times.h"

#include <algorithm>

#include <fmt/core.h>

namespace quarx::printer {
namespace {

std::string_view ClockLayout(Precision precision) {
  if (precision == Precision::kMillisecond) return "15:04:05.000";
  return precision == Precision::kSecond ? "15:04:05" : "15:04";
}

}  // namespace

std::string TimeFormat(const kube::Timestamp& time, Precision precision) {
  // Tested before the zero time, so an unreadable value is never shown as empty.
  if (time.unreadable) return "<unknown>";
  if (time.IsZero()) return "";
  return FormatLocalTime(time.time, fmt::format("Jan 02,2006 {} UTC-0700", ClockLayout(precision)));
}

std::string GetHumanReadableDuration(const kube::Timestamp& start, const kube::Timestamp& end) {
  using std::chrono::seconds;
  if (start.IsZero()) return "<Unknown>";
  const Time until = end.IsZero() ? Now() : end.time;
  // Rounds down, so 200.9 seconds count as 200. A start later than the end gives a negative span,
  // which is raised to one second.
  return HumanDuration(std::max(std::chrono::floor<seconds>(until - start.time), seconds(1)));
}

}  // namespace quarx::printer
