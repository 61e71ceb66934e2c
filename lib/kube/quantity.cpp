/*
 * Reads, adds and writes amounts as whole numbers of billionths in a 128-bit integer. Parse
 * gathers the digits as text, multiplies that text for a binary suffix and lets Scale apply all
 * powers of ten in one step, so that rounding happens once. String goes the other way and divides
 * out factors as long as nothing remains. The format takes no part in the arithmetic and only
 * chooses the family of suffixes for the text.
 */
#include "lib/kube/quantity.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "lib/base/error.h"
#include "lib/base/format.h"

namespace quarx::kube {
namespace {

using Nanos = __int128_t;
using Format = Quantity::Format;

// The power of ten that one stored step is worth. kUnit states the same the other way round, and
// the decimal suffixes begin at it, so the three have to change together.
constexpr int kNanoExponent = -9;
constexpr Nanos kUnit = 1'000'000'000;
// That many digits of billionths reach up to 10^28 units. The 128-bit type holds about 1.7 *
// 10^38, so a sum of two numbers within the limit, at most 2 * 10^37, cannot overflow before it is
// checked.
constexpr size_t kMaxDigits = 37;
// The smallest number with more than kMaxDigits digits.
constexpr Nanos kLimit = 10 * kUnit * kUnit * kUnit * kUnit;
// The API server reads no text with a binary suffix as more than this.
constexpr Nanos kBinaryCap = INT64_MAX * kUnit;

// Each is 1000 times the one before, beginning with a billionth.
constexpr std::array<std::string_view, 10> kDecimalSuffixes = {"n", "u", "m", "",  "k",
                                                               "M", "G", "T", "P", "E"};
// Each is 1024 times the one before.
constexpr std::array<std::string_view, 7> kBinarySuffixes = {"", "Ki", "Mi", "Gi", "Ti", "Pi", "Ei"};

// At most one of the two powers differs from zero, depending on the format.
struct Suffix {
  Format format;
  int64_t power_of_10 = 0;
  int64_t power_of_1024 = 0;
};

Error Malformed() {
  return Error("quantities must match the regular expression '^([+-]?[0-9.]+)([eEinumkKMGTP]*[-+]?[0-9]*)$'");
}

Error TooLarge() { return Error("quantity is too large"); }

// Removes from the front of `text`, and gives, up to `limit` characters of the given set.
std::string_view Take(std::string_view& text, std::string_view characters, size_t limit = SIZE_MAX) {
  // When all characters belong to the set the search gives npos, and substr then stops at the
  // limit or at the end of the text.
  const std::string_view taken = text.substr(0, std::min(text.find_first_not_of(characters), limit));
  text.remove_prefix(taken.size());
  return taken;
}

std::string_view TakeDigits(std::string_view& text) { return Take(text, "0123456789"); }
std::string_view TakeSign(std::string_view& text) { return Take(text, "+-", 1); }

// The empty suffix stands in both tables, and the decimal one is searched first, so "5" is
// decimal. A lone "E" is found there as well and means 10^18, while "E3" gets past both tables and
// is read as an exponent. For "k", at index 4, the power is -9 + 3 * 4 = 3.
Suffix ParseSuffix(std::string_view text) {
  if (const auto* found = std::ranges::find(kDecimalSuffixes, text); found != kDecimalSuffixes.end()) {
    return {.format = Format::kDecimalSI,
            .power_of_10 = kNanoExponent + 3 * (found - kDecimalSuffixes.begin())};
  }
  if (const auto* found = std::ranges::find(kBinarySuffixes, text); found != kBinarySuffixes.end()) {
    return {.format = Format::kBinarySI, .power_of_1024 = found - kBinarySuffixes.begin()};
  }
  const std::string_view letters = Take(text, "eEinumkKMGTP");
  // Read before the sign and digits are taken off, since what is left after them decides the
  // error: "5x" leaves "x" and is malformed, while "5kk" leaves nothing and only has an unknown
  // suffix.
  const std::optional<int64_t> exponent = ParseInt(text);
  TakeSign(text);
  TakeDigits(text);
  if (!text.empty()) throw Malformed();
  // The 32-bit range keeps the later sums of exponent and digit count far from overflowing 64
  // bits.
  if ((letters != "e" && letters != "E") || !exponent || *exponent < INT32_MIN || *exponent > INT32_MAX) {
    throw Error("unable to parse quantity's suffix");
  }
  return {.format = Format::kDecimalExponent, .power_of_10 = *exponent};
}

// Multiplies in decimal from the last digit, so the size is not limited here. For "15" the 5 gives
// 5120, leaving 0 and carrying 512; the 1 gives 1536, leaving 6 and carrying 153: "15360". A carry
// of 0 puts a leading zero in front, which Scale drops.
void MultiplyBy1024(std::string& digits) {
  int carry = 0;
  for (auto digit = digits.rbegin(); digit != digits.rend(); ++digit) {
    carry += (*digit - '0') * 1024;
    *digit = static_cast<char>('0' + carry % 10);
    carry /= 10;
  }
  digits.insert(0, std::to_string(carry));
}

// The number times 10^exponent, rounded up.
Nanos Scale(std::string_view digits, int64_t exponent) {
  // Without leading zeros the length counts significant digits only, and zero with a huge exponent
  // gives 0 instead of an error.
  digits = TrimLeft(digits, "0");
  if (digits.empty()) return 0;
  // How many digits the whole part has. It is zero or negative for a number below one, and then
  // the loop does not run.
  const int64_t length = std::ssize(digits) + exponent;
  if (std::cmp_greater(length, kMaxDigits)) throw TooLarge();
  Nanos scaled = 0;
  // Past the last given digit zeros are appended, which is how a positive exponent takes effect.
  for (int64_t i = 0; i < length; ++i) scaled = scaled * 10 + (i < std::ssize(digits) ? digits[i] - '0' : 0);
  // Looks for a digit other than zero behind the whole part. "0.0000000001" arrives as digits with
  // exponent -1, is trimmed to "1" with length 0, and so becomes 0 + 1, one billionth.
  const bool has_fraction =
      digits.find_first_not_of('0', std::max<int64_t>(length, 0)) != std::string_view::npos;
  return has_fraction ? scaled + 1 : scaled;
}

// Divides a number other than zero by `factor` while that is exact, at most `limit` times; gives how often.
size_t RemoveFactors(Nanos& number, int factor, size_t limit) {
  size_t count = 0;
  for (; count < limit && number % factor == 0; ++count) number /= factor;
  return count;
}

// Integer division cuts towards zero, so the dividend is first moved outwards by one less than the
// divisor: 1.5 units give 2, and -1.5 give -2. The clamp has to precede the cast, as larger
// quotients do not fit.
int64_t DivideAwayFromZero(Nanos nanos, Nanos divisor) {
  const Nanos quotient = (nanos + (nanos < 0 ? 1 - divisor : divisor - 1)) / divisor;
  return static_cast<int64_t>(std::clamp<Nanos>(quotient, INT64_MIN, INT64_MAX));
}

}  // namespace

Quantity::Quantity(int64_t units, Format format) : nanos_(units * kUnit), format_(format) {}

// "1.5Gi" gives the digits "15" with one of them a fraction. Three multiplications by 1024 make
// 16106127360, and the exponent 0 - 1 + 9 = 8 turns that into 1610612736 units in billionths.
Quantity Quantity::Parse(std::string_view text) {
  const bool negative = TakeSign(text) == "-";
  std::string digits(TakeDigits(text));
  // Digits may be absent on one side of the point, as in "5." and ".5"; a lone "." is malformed.
  const std::string_view fraction = Take(text, ".", 1).empty() ? "" : TakeDigits(text);
  digits += fraction;
  if (digits.empty()) throw Malformed();
  const Suffix suffix = ParseSuffix(text);

  for (int64_t i = 0; i < suffix.power_of_1024; ++i) MultiplyBy1024(digits);
  Nanos nanos = Scale(digits, suffix.power_of_10 - std::ssize(fraction) - kNanoExponent);
  // Applies to the size before the sign is set, so negative amounts are held to the same bound.
  if (suffix.format == Format::kBinarySI) nanos = std::min(nanos, kBinaryCap);

  Quantity quantity(0, suffix.format);
  quantity.nanos_ = negative ? -nanos : nanos;
  return quantity;
}

std::string Quantity::String() const {
  // Needed for more than brevity: zero divides by 1000 without end, and the exponent form below
  // sets no limit on the steps.
  if (IsZero()) return "0";
  Nanos number = nanos_;
  const Nanos size = number < 0 ? -number : number;
  // Binary suffixes are used just for whole units from 1024 up to the cap; other amounts fall
  // through to decimal ones. 1610612736 units can be divided by 1024 twice, which gives "1536Mi".
  if (format_ == Format::kBinarySI && size % kUnit == 0 && size >= 1024 * kUnit && size <= kBinaryCap) {
    number /= kUnit;
    const size_t steps = RemoveFactors(number, 1024, kBinarySuffixes.size() - 1);
    return fmt::format("{}{}", number, kBinarySuffixes[steps]);
  }
  // "2e3" is stored as 2 * 10^12 and loses four factors of 1000, so the exponent is -9 + 12 = 3
  // again.
  if (format_ == Format::kDecimalExponent) {
    const int exponent = kNanoExponent + 3 * static_cast<int>(RemoveFactors(number, 1000, SIZE_MAX));
    return exponent == 0 ? fmt::format("{}", number) : fmt::format("{}e{}", number, exponent);
  }
  // Half a unit is 500000000 billionths; two divisions leave 500, and index 2 is "m". The limit
  // stops at the last suffix, so 10^21 is written "1000E".
  const size_t steps = RemoveFactors(number, 1000, kDecimalSuffixes.size() - 1);
  return fmt::format("{}{}", number, kDecimalSuffixes[steps]);
}

int64_t Quantity::Units() const { return DivideAwayFromZero(nanos_, kUnit); }

int64_t Quantity::MilliUnits() const { return DivideAwayFromZero(nanos_, kUnit / 1000); }

Quantity& Quantity::operator+=(const Quantity& other) {
  const Nanos sum = nanos_ + other.nanos_;
  // Checked before a member changes, so the quantity keeps its value when this throws.
  if (sum >= kLimit || sum <= -kLimit) throw TooLarge();
  // Has to come before nanos_ is set, because IsZero reads it.
  if (IsZero()) format_ = other.format_;
  nanos_ = sum;
  return *this;
}

// Adds a negated copy, and so shares the limit and the format rule: zero minus 1Gi is "-1Gi".
Quantity& Quantity::operator-=(const Quantity& other) {
  Quantity negated = other;
  negated.nanos_ = -other.nanos_;
  return *this += negated;
}

Value Quantity::ToValue() const { return Value(String()); }

// Numbers take the way through text too, so that Parse's rounding and limits hold for them.
// Doubles are tested first because is_number accepts them as well.
Quantity Quantity::FromValue(const Value& value) {
  if (value.is_string()) return Parse(Trim(value.get_string()));
  if (value.is_double()) return Parse(FormatDecimal(value.get_double()));
  if (value.is_number()) return Parse(data::FormatValue(value));
  throw Error("expected quantity, got {}", data::TypeName(value));
}

Quantity QuantityOf(const ResourceList& list, std::string_view resource) {
  const auto found = list.find(resource);
  return found == list.end() ? Quantity() : found->second;
}

}  // namespace quarx::kube
