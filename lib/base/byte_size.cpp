/*
 * Turns text such as "1.5 GB" into a count of bytes and back. Parsing takes units of 1000 or 1024,
 * but formatting only those of 1000, so "1Gi" comes back as "1.1 GB".
 */
#include "lib/base/byte_size.h"

#include <cmath>

#include "lib/base/error.h"
#include "lib/base/format.h"

namespace quarx {
namespace {

// In bytes. The unit is in lower case.
double UnitSize(std::string_view unit) {
  const std::string_view prefix = TrimSuffix(unit, "b");
  if (prefix.empty()) return 1;
  // The power is the place in this list plus one: "gib" loses its "b", "g" is at 2 and the "i"
  // picks 1024, which gives 1024 to the power of 3.
  const size_t index = std::string_view("kmgtpe").find(prefix.front());
  const bool binary = prefix.substr(1) == "i";
  if (index == std::string_view::npos || (prefix.size() > 1 && !binary)) {
    throw Error("unhandled size name: {}", unit);
  }
  return std::pow(binary ? 1024.0 : 1000.0, static_cast<double>(index + 1));
}

}  // namespace

uint64_t ParseByteSize(std::string_view text) {
  const std::string_view written = text.substr(0, text.find_first_not_of("0123456789.,"));
  const std::string digits = ReplaceAll(written, ",", "");
  const std::optional<double> number = ParseFloat(digits);
  if (!number) throw Error("strconv.ParseFloat: parsing {}: invalid syntax", Quote(digits));
  const double bytes = *number * UnitSize(ToLower(Trim(text.substr(written.size()))));
  // 2^64 itself is refused too, as the cast below is defined only for values that fit.
  if (bytes >= 0x1p64) throw Error("too large: {}", text);
  return static_cast<uint64_t>(bytes);
}

std::string FormatByteSize(uint64_t bytes) {
  constexpr std::string_view kUnits[] = {"B", "kB", "MB", "GB", "TB", "PB", "EB"};
  if (bytes < 10) return fmt::format("{} B", bytes);
  size_t power = 0;
  uint64_t unit = 1;
  for (; bytes / unit >= 1000; unit *= 1000) ++power;
  const double rounded = std::floor(static_cast<double>(bytes) / static_cast<double>(unit) * 10 + 0.5) / 10;
  // 82,900,000 is rounded to 82.9 and, being 10 or more, shown without a decimal as "83 MB".
  return fmt::format("{:.{}f} {}", rounded, rounded < 10 ? 1 : 0, kUnits[power]);
}

}  // namespace quarx
