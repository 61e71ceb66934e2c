/*
 * Does exact decimal arithmetic on numbers held as a sign, a string of digits and an exponent of
 * ten. To calculate, operands are turned into big integers at a chosen exponent, combined, and
 * turned back into digits. Division alone may have to round to a limited number of digits.
 * Exponents survive most operations, because they decide how a number is written. The constructor
 * drops the sign of a zero, so operations that care set it again on their result.
 */
#include "lib/cue/number.h"

#include <algorithm>
#include <cmath>

#include <boost/multiprecision/cpp_int.hpp>

#include "lib/base/error.h"
#include "lib/base/strings.h"

namespace quarx::cue {
namespace {

using Integer =
    boost::multiprecision::number<boost::multiprecision::cpp_int_backend<>, boost::multiprecision::et_off>;

constexpr int kQuotientDigits = 34;
constexpr std::string_view kAlphabet = "0123456789abcdefghijklmnopqrstuvwxyz";

bool TakeSign(std::string_view& text) {
  const bool negative = text.starts_with('-');
  if (negative || text.starts_with('+')) text.remove_prefix(1);
  return negative;
}

Integer Divide(const Integer& dividend, const Integer& divisor, Rounding rounding) {
  if (divisor == 0) throw Error("division by zero");
  Integer quotient;
  Integer remainder;
  divide_qr(dividend, divisor, quotient, remainder);
  if (remainder == 0) return quotient;
  // The sign comes from the operands, because a quotient cut to 0 has none. For -7 by 2 the cut
  // quotient is -3 with remainder -1: kDown and kHalfAway step to -4, while kUp and kTowardZero
  // stay at -3.
  const int sign = dividend.sign() * divisor.sign();
  const bool away = (rounding == Rounding::kDown && sign < 0) || (rounding == Rounding::kUp && sign > 0) ||
                    (rounding == Rounding::kHalfAway && abs(remainder) * 2 >= abs(divisor));
  return away ? quotient + sign : quotient;
}

int Sign(const Number& number) {
  if (number.is_zero()) return 0;
  return number.is_negative() ? -1 : 1;
}

}  // namespace

struct Number::Arithmetic {
  // The number in units of ten to the `exponent`, which is not above its own.
  static Integer Scale(const Number& number, int exponent) {
    // The power must not be negative, so callers pass the lower of two exponents or one below the
    // number's own.
    const Integer scaled = Integer(number.digits_) * pow(Integer(10), number.exponent_ - exponent);
    return number.negative_ ? -scaled : scaled;
  }

  static Number Make(const Integer& units, int exponent) { return {units < 0, abs(units).str(), exponent}; }
};

// The "-" is cut from the text instead of negating the value, which would overflow for the lowest
// int64_t.
Number::Number(int64_t value) : digits_(TrimPrefix(std::to_string(value), "-")), negative_(value < 0) {}

Number::Number(bool negative, std::string_view digits, int64_t exponent) {
  // Scale hands the digits to Integer, which would read a leading 0 as octal, and the comparison
  // needs the first digit to be significant.
  digits = TrimLeft(digits, "0");
  if (digits.size() > kMaxDigits || exponent > kMaxDigits || exponent < -kMaxDigits) {
    throw Error("number has more than {} digits", kMaxDigits);
  }
  exponent_ = static_cast<int>(exponent);
  // A zero keeps its exponent, but its digits and sign stay at their defaults.
  if (digits.empty()) return;
  digits_ = digits;
  negative_ = negative;
}

std::optional<Number> Number::Parse(std::string_view text) {
  const bool negative = TakeSign(text);
  int64_t exponent = 0;
  if (const size_t mark = text.find_first_of("eE"); mark != std::string_view::npos) {
    const std::optional<int64_t> written = ParseInt(text.substr(mark + 1));
    if (!written) return std::nullopt;
    // The clamp leaves room to subtract the length of the fraction without overflow; the
    // constructor then checks the range.
    exponent = std::clamp<int64_t>(*written, INT32_MIN, INT32_MAX);
    text = text.substr(0, mark);
  }
  std::string digits(text);
  if (const size_t point = digits.find('.'); point != std::string::npos) {
    digits.erase(point, 1);
    // With the point gone, the digits behind it count against the exponent: 1.25 becomes 125 with
    // exponent -2. A second point stays in the text and fails the digit check below.
    exponent -= static_cast<int64_t>(digits.size() - point);
  }
  if (digits.empty() || !std::ranges::all_of(digits, IsDigit)) return std::nullopt;
  return Number(negative, digits, exponent);
}

std::optional<Number> Number::ParseInteger(std::string_view text, int base) {
  const bool negative = TakeSign(text);
  if (text.empty() || text.size() > kMaxDigits) return std::nullopt;
  Integer value;
  for (const char c : ToLower(text)) {
    // Only the first `base` characters count as digits, so "8" is refused in base 8.
    const size_t digit = kAlphabet.substr(0, base).find(c);
    if (digit == std::string_view::npos) return std::nullopt;
    value = value * base + digit;
  }
  return Arithmetic::Make(negative ? -value : value, 0);
}

// Go's cue takes a float64 at the text that Go prints for it: the shortest digits, and an exponent where the
// number is below 1e-4 or not below 1e6. That text decides how the number is written again: 1e6 as "1E+6".
Number Number::FromDouble(double value) {
  const std::optional<Number> shortest = Parse(fmt::format("{}", value));
  if (!shortest) throw Error("{} is not a finite number", value);
  Number number = shortest->Reduce();
  if (number.is_zero()) {
    number.negative_ = std::signbit(value);
    return number;
  }
  const int exponent = number.magnitude() - 1;
  // 150000 was reduced to 15 with exponent 4, and gets its zeros back to be written plainly. 1e6
  // has reached the limit and stays 1 with exponent 6.
  if (exponent >= -4 && exponent < 6 && number.exponent_ > 0) {
    number.digits_.append(number.exponent_, '0');
    number.exponent_ = 0;
  }
  return number;
}

// A negative exponent may hide a whole number: 15.0 is 150 with exponent -1, and reduces to 15.
bool Number::IsInteger() const { return exponent_ >= 0 || Reduce().exponent_ >= 0; }

std::optional<int64_t> Number::ToInt() const {
  if (exponent_ == 0) return ParseInt(ToText());
  // Round gives an exponent of 0, so the nested call goes no deeper.
  return IsInteger() ? Round(Rounding::kTowardZero).ToInt() : std::nullopt;
}

double Number::ToDouble() const {
  const double value = std::strtod(ToText().c_str(), nullptr);
  if (std::isinf(value)) throw Error("number {} is out of range", ToText());
  return value;
}

std::string Number::ToText() const {
  constexpr int kSmallestPlainMagnitude = -5;
  std::string text = digits_;
  // The point goes where magnitude() says. 15 with exponent 2 gives "1.5E+3", 5 with exponent -3
  // gives "0.005", and 125 with exponent -2 gives "1.25".
  if (exponent_ > 0 || magnitude() < kSmallestPlainMagnitude) {
    if (text.size() > 1) text.insert(1, ".");
    text += fmt::format("E{:+}", magnitude() - 1);
  } else if (magnitude() <= 0) {
    text = "0." + std::string(-magnitude(), '0') + text;
  } else if (exponent_ < 0) {
    text.insert(magnitude(), ".");
  }
  return negative_ ? "-" + text : text;
}

std::string Number::ToText(int base) const {
  std::string text;
  Integer rest = abs(Arithmetic::Scale(Round(Rounding::kTowardZero), 0));
  // Runs at least once, so that zero gives "0". The digits come lowest first, and the sign after
  // them, until the text is reversed.
  do {
    text += kAlphabet[static_cast<size_t>(rest % base)];
    rest /= base;
  } while (rest != 0);
  if (is_negative()) text += '-';
  std::ranges::reverse(text);
  return text;
}

Number Number::Round(Rounding rounding) const {
  // A positive exponent is written out as well: 1E+2 becomes 100, which operator/ relies on.
  return exponent_ == 0 ? *this : WholeQuotient(Number(1), rounding);
}

Number Number::Reduce() const {
  if (is_zero()) return {};
  const std::string_view kept = TrimRight(digits_, "0");
  // The exponent grows by the number of zeros cut: 1500 becomes 15 with exponent 2.
  return {negative_, kept, magnitude() - static_cast<int>(kept.size())};
}

Number Number::operator-() const { return {!negative_, digits_, exponent_}; }

Number Number::Abs() const { return {false, digits_, exponent_}; }

Number Number::operator+(const Number& other) const {
  const int exponent = std::min(exponent_, other.exponent_);
  Number sum =
      Arithmetic::Make(Arithmetic::Scale(*this, exponent) + Arithmetic::Scale(other, exponent), exponent);
  // The sum of two negative zeros stays negative; any other sum of zero is positive.
  sum.negative_ |= sum.is_zero() && negative_ && other.negative_;
  return sum;
}

Number Number::operator-(const Number& other) const {
  Number negated = -other;
  // Set directly, since negating a zero through the constructor loses its sign.
  negated.negative_ = !other.negative_;
  return *this + negated;
}

Number Number::operator*(const Number& other) const {
  Number product =
      Arithmetic::Make(Arithmetic::Scale(*this, exponent_) * Arithmetic::Scale(other, other.exponent_),
                       exponent_ + other.exponent_);
  product.negative_ = negative_ != other.negative_;
  return product;
}

Number Number::operator/(const Number& divisor) const {
  // Widens the dividend until the quotient has at least 34 digits. For 1 / 3 the shift is 34, and
  // 10^34 / 3 gives 34 threes with exponent -34. A dividend that is already long enough is not
  // widened.
  const int shift =
      std::max(0, kQuotientDigits + static_cast<int>(std::ssize(divisor.digits_) - std::ssize(digits_)));
  const Integer units = Divide(Arithmetic::Scale(*this, exponent_ - shift),
                               Arithmetic::Scale(divisor, divisor.exponent_), Rounding::kHalfAway);
  const Number quotient = Arithmetic::Make(units, exponent_ - shift - divisor.exponent_).Reduce();
  // Reduce turns 100 / 1 into 1 with exponent 2; up to 34 places the zeros are written out again.
  const bool reads_better_plain = quotient.exponent_ > 0 && quotient.magnitude() <= kQuotientDigits;
  Number result = reads_better_plain ? quotient.Round(Rounding::kTowardZero) : quotient;
  result.negative_ = negative_ != divisor.negative_;
  return result;
}

Number Number::WholeQuotient(const Number& divisor, Rounding rounding) const {
  // At a common exponent the scale cancels out: -7.5 by 2 is divided as -75 by 20, which gives -4
  // with kDown.
  const int exponent = std::min(exponent_, divisor.exponent_);
  return Arithmetic::Make(
      Divide(Arithmetic::Scale(*this, exponent), Arithmetic::Scale(divisor, exponent), rounding), 0);
}

Number Number::WholeRemainder(const Number& divisor, Rounding rounding) const {
  const int exponent = std::min(exponent_, divisor.exponent_);
  const Integer dividend = Arithmetic::Scale(*this, exponent);
  const Integer units = Arithmetic::Scale(divisor, exponent);
  // The rounding decides the sign. For -7.5 by 2, kDown leaves -75 + 80 = 5 tenths, or 0.5, and
  // kTowardZero leaves -1.5.
  return Arithmetic::Make(dividend - Divide(dividend, units, rounding) * units, exponent);
}

std::strong_ordering Number::operator<=>(const Number& other) const {
  if (is_zero() || other.is_zero()) return Sign(*this) <=> Sign(other);
  if (negative_ != other.negative_) return other.negative_ <=> negative_;
  std::strong_ordering order = magnitude() <=> other.magnitude();
  // With equal magnitudes the first digits have the same place value, so comparing text compares
  // values: "15" is above "149" for 1.5 and 1.49. Without the trim, 1.50 would rank above 1.5.
  if (order == 0) order = TrimRight(digits_, "0") <=> TrimRight(other.digits_, "0");
  // Among negative numbers the larger absolute value is the lower, so the order is reversed.
  return negative_ ? 0 <=> order : order;
}

}  // namespace quarx::cue
