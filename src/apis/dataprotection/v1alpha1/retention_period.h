// How long a backup is kept.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace quarx::dataprotection::v1alpha1 {

// Terms of a number and a unit, such as "1y6mo". The units are y (365 days), mo (30 days), w, d, h and m.
// A term may be negative, and of two terms with the same unit the last one counts.
using RetentionPeriod = std::string;

// Zero for the empty period. Throws when the period is malformed or too long for the result (292 years).
std::chrono::nanoseconds ToDuration(std::string_view period);

}  // namespace quarx::dataprotection::v1alpha1
