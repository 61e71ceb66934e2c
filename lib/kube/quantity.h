// Amounts of resources such as "500m" and "1.5Gi".
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

#include "lib/data/value.h"

namespace quarx::kube {

// Exact to a billionth, and below 10^28 in size: parsing and arithmetic throw beyond that. A quantity
// remembers the family of its suffix, which shows in its text but not in comparisons.
class Quantity {
 public:
  enum class Format { kDecimalSI, kBinarySI, kDecimalExponent };

  Quantity() = default;
  explicit Quantity(int64_t units, Format format = Format::kDecimalSI);

  // Throws on a malformed text. Finer fractions than a billionth are rounded away from zero.
  static Quantity Parse(std::string_view text);

  // The canonical text: no fraction, and the largest suffix that allows. "1.5Gi" gives "1536Mi".
  std::string String() const;

  // Rounded away from zero, and held to the range of the result.
  int64_t Units() const;
  int64_t MilliUnits() const;

  bool IsZero() const { return nanos_ == 0; }
  Format format() const { return format_; }

  // The result has the format of the left side, unless that is zero.
  Quantity& operator+=(const Quantity& other);
  Quantity& operator-=(const Quantity& other);
  friend Quantity operator+(Quantity a, const Quantity& b) { return a += b; }
  friend Quantity operator-(Quantity a, const Quantity& b) { return a -= b; }

  bool operator==(const Quantity& other) const { return nanos_ == other.nanos_; }
  std::strong_ordering operator<=>(const Quantity& other) const { return nanos_ <=> other.nanos_; }

  Value ToValue() const;
  // Takes a text or a number.
  static Quantity FromValue(const Value& value);

 private:
  __int128_t nanos_ = 0;
  Format format_ = Format::kDecimalSI;
};

// Amounts by the name of their resource.
using ResourceList = Map<Quantity>;

inline constexpr char kResourceCpu[] = "cpu";
inline constexpr char kResourceMemory[] = "memory";
inline constexpr char kResourceStorage[] = "storage";

// Zero for a resource that the list lacks.
Quantity QuantityOf(const ResourceList& list, std::string_view resource);

}  // namespace quarx::kube
