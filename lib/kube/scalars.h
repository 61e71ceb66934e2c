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

  bool IsZero() const { return time == kZeroTime; }
  auto operator<=>(const Timestamp&) const = default;

  Value ToValue() const;
  static Timestamp FromValue(const Value& value);
};

// Written to the microsecond.
struct MicroTimestamp : Timestamp {
  Value ToValue() const;
  static MicroTimestamp FromValue(const Value& value);
};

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
