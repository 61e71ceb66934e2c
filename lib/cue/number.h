// Exact decimal numbers. They are kept as digits because a schema compares far more than it computes:
// comparing needs no big-integer library, whose headers thus stay out of all but one source.
#pragma once

#include <compare>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace quarx::cue {

enum class Rounding { kDown, kUp, kTowardZero, kHalfAway };

// Whatever would make a number of more than kMaxDigits digits, or an exponent beyond that, throws.
class Number {
 public:
  static constexpr int kMaxDigits = 20'000;

  Number() = default;
  explicit Number(int64_t value);

  // An optional sign, digits with an optional point, and an optional exponent.
  static std::optional<Number> Parse(std::string_view text);
  // An optional sign and digits in a base from 2 to 36.
  static std::optional<Number> ParseInteger(std::string_view text, int base);
  // Throws on infinity and not-a-number.
  static Number FromDouble(double value);

  bool is_zero() const { return digits_ == "0"; }
  // Below zero: a negative zero is not.
  bool is_negative() const { return negative_ && !is_zero(); }
  // No fewer digits than it takes to write the number without an exponent.
  size_t width() const { return digits_.size() + std::abs(exponent_); }
  bool IsInteger() const;

  // Nothing when there is a fraction or the number does not fit.
  std::optional<int64_t> ToInt() const;
  // Throws beyond the range of a double.
  double ToDouble() const;
  // Keeps the digits that were written: "1.50", "1E+3".
  std::string ToText() const;
  // The whole part in a base from 2 to 36.
  std::string ToText(int base) const;

  // Decimal rounding, which keeps the sign of a zero.
  Number Round(Rounding rounding) const;
  // Without the zeros that end the digits: equal numbers have one text.
  Number Reduce() const;

  Number operator-() const;
  // Without a sign, which a negative zero loses too.
  Number Abs() const;
  Number operator+(const Number& other) const;
  Number operator-(const Number& other) const;
  Number operator*(const Number& other) const;
  // To 34 digits. All divisions throw when the divisor is zero.
  Number operator/(const Number& divisor) const;
  // Division of whole numbers as big integers do it: neither the quotient nor the remainder that it leaves
  // (this - quotient * divisor) is ever a negative zero, as neither is in cue.
  Number WholeQuotient(const Number& divisor, Rounding rounding) const;
  Number WholeRemainder(const Number& divisor, Rounding rounding) const;

  std::strong_ordering operator<=>(const Number& other) const;
  bool operator==(const Number& other) const { return (*this <=> other) == 0; }

 private:
  struct Arithmetic;

  Number(bool negative, std::string_view digits, int64_t exponent);

  // The power of ten just above the leading digit.
  int magnitude() const { return static_cast<int>(digits_.size()) + exponent_; }

  // The number is digits_ times ten to the exponent_. No zero leads the digits. A zero is negative where
  // decimal arithmetic makes it so (0 * -1, 0 / -1, -0 - 0) or a double was -0: it equals zero, and is
  // written
  // "-0" as Go's cue writes it. A literal -0 is zero.
  std::string digits_ = "0";
  int exponent_ = 0;
  bool negative_ = false;
};

}  // namespace quarx::cue
