/*
 * Converts times, durations and bytes between their C++ form and the values stored in objects.
 * Each FromValue throws on a value that is no string, while the FromShownValue variants turn a
 * failure into an unreadable time, so that a view can go on.
 */
#include "lib/kube/scalars.h"

#include "lib/base/encoding.h"
#include "lib/base/error.h"

namespace quarx::kube {
namespace {

constexpr std::string_view kRfc3339Micro = "2006-01-02T15:04:05.000000Z07:00";

std::string_view TextOf(const Value& value) {
  if (!value.is_string()) throw Error("expected string, got {}", data::TypeName(value));
  return value.get_string();
}

}  // namespace

Value Timestamp::ToValue() const { return IsZero() ? Value() : Value(FormatTime(time)); }

Timestamp Timestamp::FromValue(const Value& value) { return {ParseTime(TextOf(value))}; }

Timestamp Timestamp::FromShownValue(const Value& value) {
  try {
    return FromValue(value);
  } catch (const Error&) {
    // The time keeps its default, kZeroTime, so IsZero holds and AgeOf gives "<unknown>".
    return {.unreadable = true};
  }
}

Value MicroTimestamp::ToValue() const { return IsZero() ? Value() : Value(FormatTime(time, kRfc3339Micro)); }

MicroTimestamp MicroTimestamp::FromValue(const Value& value) { return {Timestamp::FromValue(value)}; }

MicroTimestamp MicroTimestamp::FromShownValue(const Value& value) {
  return {Timestamp::FromShownValue(value)};
}

std::string AgeOf(const Timestamp& created) {
  if (created.IsZero()) return "<unknown>";
  // The cast drops fractions of a second: 59.9 s counts as 59.
  return HumanDuration(std::chrono::duration_cast<std::chrono::seconds>(Now() - created.time));
}

Value TimeSpan::ToValue() const { return Value(FormatDuration(duration)); }

TimeSpan TimeSpan::FromValue(const Value& value) { return {ParseDuration(TextOf(value))}; }

Value Bytes::ToValue() const { return Value(Base64Encode(content)); }

Bytes Bytes::FromValue(const Value& value) { return {Base64Decode(TextOf(value))}; }

}  // namespace quarx::kube
