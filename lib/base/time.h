// Times and durations in the text forms of Kubernetes and Go.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace quarx {

using Duration = std::chrono::nanoseconds;
// Microseconds, since 64 bits of nanoseconds would not reach the years 1 and 9999 that objects carry.
using Time = std::chrono::sys_time<std::chrono::microseconds>;

Time Now();

// "1h30m", "1.5s", "-300ms". Throws on anything else, and on overflow.
Duration ParseDuration(std::string_view text);
// "1h30m0s", "1.5s", "0s".
std::string FormatDuration(Duration duration);

// An age as kubectl shows it, with two or three significant digits: "45s", "5m10s", "3h", "2d4h", "3y", and
// at most "292y".
std::string HumanDuration(std::chrono::seconds age);

// A time zone at one moment.
struct Zone {
  std::chrono::seconds offset{0};
  std::string name = "UTC";
};

Zone LocalZone(Time time);

// A layout shows how the moment "Mon Jan 2 15:04:05 MST 2006" (seven hours behind UTC) would be written.
inline constexpr std::string_view kRfc3339 = "2006-01-02T15:04:05Z07:00";
inline constexpr std::string_view kRfc3339Nano = "2006-01-02T15:04:05.999999999Z07:00";

std::string FormatTime(Time time, std::string_view layout = kRfc3339, const Zone& zone = {});
std::string FormatLocalTime(Time time, std::string_view layout);

// A time as its text wrote it, before any zone is applied.
struct WrittenTime {
  Time clock;  // the date and the time of day, read as though they were in UTC
  std::optional<std::chrono::seconds> offset;  // such as +05:30
  std::string zone_name;                       // such as "CET", "GMT+3" or "+05"
  bool utc = false;                            // the text said "Z" or "UTC"
};

// Throws as ParseTime does.
WrittenTime ReadTime(std::string_view text, std::string_view layout);

// A text that names no offset is taken to be in `zone`, but for one that names UTC or GMT. Seconds may always
// have a fraction. Throws when the text does not fit the layout or the calendar.
Time ParseTime(std::string_view text, std::string_view layout = kRfc3339, const Zone& zone = {});

}  // namespace quarx
