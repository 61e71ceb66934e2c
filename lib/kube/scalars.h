// Times, durations and bytes as fields of records.
#pragma once

#include <chrono>
#include <compare>
#include <string>

#include "lib/base/time.h"
#include "lib/data/value.h"

namespace quarx::kube {

// Stands for no time, and is earlier than any other. It is written as null.
inline constexpr Time kZeroTime = std::chrono::sys_days(std::chrono::year(1) / 1 / 1);

// Written in UTC, to the second.
struct Timestamp {
  Time time = kZeroTime;
  // The object held a value that is no time; `time` is then zero. Only views read such a value.
  bool unreadable = false;

  bool IsZero() const { return time == kZeroTime; }
  auto operator<=>(const Timestamp&) const = default;

  Value ToValue() const;
  static Timestamp FromValue(const Value& value);
  // Never throws: a value that is no time gives an unreadable one.
  static Timestamp FromShownValue(const Value& value);
};

// Written to the microsecond.
struct MicroTimestamp : Timestamp {
  Value ToValue() const;
  static MicroTimestamp FromValue(const Value& value);
  static MicroTimestamp FromShownValue(const Value& value);
};

// The age of an object as kubectl shows it: "<unknown>" for no time or one that could not be read, and no
// more than "292y", where Go's durations end.
std::string AgeOf(const Timestamp& created);

// Written like "1h30m0s".
struct TimeSpan {
  Duration duration{0};

  auto operator<=>(const TimeSpan&) const = default;

  Value ToValue() const;
  static TimeSpan FromValue(const Value& value);
};

// Written in base64.
struct Bytes {
  std::string content;

  bool operator==(const Bytes&) const = default;

  Value ToValue() const;
  static Bytes FromValue(const Value& value);
};

}  // namespace quarx::kube
