// Dates and ages as all views show them.
#pragma once

#include <string>

#include "lib/kube/scalars.h"

namespace quarx::printer {

enum class Precision { kMinute, kSecond, kMillisecond };

// In the local zone: "Mar 05,2024 14:03 UTC+0800". Empty for the zero time, and "<unknown>" for a value
// that was no time.
std::string TimeFormat(const kube::Timestamp& time, Precision precision = Precision::kMinute);

// Such as "3m20s", and at least "1s". A zero end is the present; a zero start gives "<Unknown>".
std::string GetHumanReadableDuration(const kube::Timestamp& start, const kube::Timestamp& end = {});

}  // namespace quarx::printer
