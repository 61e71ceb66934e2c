// The packages math and strconv, and the predeclared divisions.

#include <cmath>

#include "lib/base/error.h"
#include "lib/base/format.h"
#include "lib/cue/builtins.h"
#include "lib/cue/operators.h"

namespace quarx::cue {
namespace {

// The operator is a template argument, so each instance is a stateless function that fits into the
// table below.
template <Op op>
Datum Operation(Arguments args) {
  return Apply(op, args[0], args[1]);
}

// As an integer division by one: cue rounds to a big integer, which has no negative zero.
template <Rounding rounding>
Datum Round(Arguments args) {
  return Datum::Int(args[0].number.WholeQuotient(Number(1), rounding));
}

// What is computed with doubles counts as an integer when it has no fraction.
Datum Approximate(double value) {
  // An integral result changes kind: math.Exp(0) computes 1.0 and yields the integer 1, not a
  // float.
  const Number number = Number::FromDouble(value);
  return number.IsInteger() ? Datum::Int(number.Round(Rounding::kTowardZero)) : Datum::Float(number);
}

// Exact for a whole exponent of zero or more that fits int64; any other exponent goes through
// doubles and loses digits.
Datum Power(Arguments args) {
  const std::optional<int64_t> exponent = args[1].number.ToInt();
  if (!exponent || *exponent < 0) {
    return Approximate(std::pow(args[0].number.ToDouble(), args[1].number.ToDouble()));
  }
  Number power(1);
  Number square = args[0].number;
  // Squares and multiplies, so the exponent's bits and not its size set the number of rounds. For
  // 5, power becomes x, square grows to x^2 and then x^4, and the last round gives x^5.
  for (int64_t bits = *exponent; bits > 0; bits /= 2) {
    if (bits % 2 == 1) power = power * square;
    // The last round skips the squaring, whose result would go unused and has about twice the
    // digits.
    if (bits > 1) square = square * square;
  }
  // The kind is that of the base, even when the exponent is 0 and the number is plainly 1.
  return {.kind = args[0].kind, .number = power};
}

// Rounding down drops any remainder, so multiplying back restores only a true multiple: 7 and 2
// give 3 * 2 = 6, which is not 7, while 7.5 and 2.5 give 7.5 again.
Datum IsMultiple(Arguments args) {
  return Datum::Bool(args[0].number.WholeQuotient(args[1].number, Rounding::kDown) * args[1].number ==
                     args[0].number);
}

Error BadSyntax(const Datum& text) { return Error("parsing {}: invalid syntax", Describe(text)); }
Error OutOfRange(const Datum& text) { return Error("parsing {}: value out of range", Describe(text)); }

// Ten digits and 26 letters make 36 the highest base. Zero is refused here; the parsers let it
// through by way of BaseOrZero.
int Base(const Datum& base) {
  const int64_t value = SmallInt(base);
  if (value < 2 || value > 36) throw Error("invalid base {}", value);
  return static_cast<int>(value);
}

int BaseOrZero(const Datum& base) { return base.number.is_zero() ? 0 : Base(base); }

// How many of 64 bits a bit size leaves unused. Size 0 is the machine's.
int SpareBits(const Datum& size) {
  const int64_t bits = SmallInt(size);
  if (bits < 0 || bits > 64) throw Error("invalid bit size {}", bits);
  // A size of 8 leaves 56 bits unused, while 0 and 64 both leave none.
  return bits == 0 ? 0 : static_cast<int>(64 - bits);
}

Datum ParseSigned(const Datum& text, int base, int spare_bits) {
  const std::optional<int64_t> value = ParseInt(text.text, base);
  // A text that fails as an int64 but parses as an integer of any length is a number that is too
  // large; otherwise its syntax is at fault.
  if (!value) throw base != 0 && Number::ParseInteger(text.text, base) ? OutOfRange(text) : BadSyntax(text);
  // The shift binds tighter than the comparison. With 56 spare bits the limits are 127 and -128,
  // since a right shift of a negative number keeps its sign.
  if (*value > INT64_MAX >> spare_bits || *value < INT64_MIN >> spare_bits) throw OutOfRange(text);
  return Datum::Int(*value);
}

Datum ParseUnsigned(Arguments args) {
  const std::optional<uint64_t> value = ParseUint(args[0].text, BaseOrZero(args[1]));
  if (!value) throw BadSyntax(args[0]);
  // With 56 spare bits the highest value is 255.
  if (*value > UINT64_MAX >> SpareBits(args[2])) throw OutOfRange(args[0]);
  return FromValue(*value);
}

// Turns the empty result of a parser into an error that quotes the text which was parsed.
template <class T>
Datum Parsed(const std::optional<T>& value, const Datum& text) {
  if (!value) throw BadSyntax(text);
  return FromValue(Value(*value));
}

Datum FormatInteger(Arguments args) { return Datum::String(args[0].number.ToText(Base(args[1]))); }

// The second column holds a letter for an argument, and it is empty for constants such as math.Pi.
// The functions index their arguments without checking the count, so letters and indices must
// agree.
constexpr Builtin kBuiltins[] = {
    {"div", "ii", Operation<Op::kDiv>},
    {"mod", "ii", Operation<Op::kMod>},
    {"quo", "ii", Operation<Op::kQuo>},
    {"rem", "ii", Operation<Op::kRem>},

    {"math.Abs", "n", [](Arguments a) { return Datum{.kind = a[0].kind, .number = a[0].number.Abs()}; }},
    {"math.Ceil", "n", Round<Rounding::kUp>},
    {"math.E", "",
     [](Arguments) { return Datum::Float(*Number::Parse("2.718281828459045235360287471352662")); }},
    {"math.Exp", "n", [](Arguments a) { return Approximate(std::exp(a[0].number.ToDouble())); }},
    {"math.Exp2", "n",
     [](Arguments a) {
       // The base is an integer, so Exp2(10) is exactly the integer 1024, while Exp2(0.5) is
       // approximated.
       return Power(std::vector{Datum::Int(2), a[0]});
     }},
    {"math.Floor", "n", Round<Rounding::kDown>},
    {"math.Log", "n", [](Arguments a) { return Approximate(std::log(a[0].number.ToDouble())); }},
    {"math.Log10", "n", [](Arguments a) { return Approximate(std::log10(a[0].number.ToDouble())); }},
    {"math.Log2", "n", [](Arguments a) { return Approximate(std::log2(a[0].number.ToDouble())); }},
    {"math.MultipleOf", "nn", IsMultiple, Builtin::kValidator},
    {"math.Pi", "",
     [](Arguments) { return Datum::Float(*Number::Parse("3.141592653589793238462643383279503")); }},
    {"math.Pow", "nn", Power},
    {"math.Round", "n", Round<Rounding::kHalfAway>},
    {"math.Sqrt", "n", [](Arguments a) { return FromValue(std::sqrt(a[0].number.ToDouble())); }},
    {"math.Trunc", "n", Round<Rounding::kTowardZero>},

    {"strconv.Atoi", "s", [](Arguments a) { return ParseSigned(a[0], 10, 0); }},
    {"strconv.FormatBool", "b", [](Arguments a) { return Datum::String(ToJsonText(a[0])); }},
    {"strconv.FormatInt", "ii", FormatInteger},
    {"strconv.FormatUint", "ii", FormatInteger},
    {"strconv.ParseBool", "s", [](Arguments a) { return Parsed(ParseBool(a[0].text), a[0]); }},
    {"strconv.ParseFloat", "si", [](Arguments a) { return Parsed(ParseFloat(a[0].text), a[0]); }},
    {"strconv.ParseInt", "sii",
     [](Arguments a) { return ParseSigned(a[0], BaseOrZero(a[1]), SpareBits(a[2])); }},
    {"strconv.ParseUint", "sii", ParseUnsigned},
    {"strconv.Quote", "s", [](Arguments a) { return Datum::String(Quote(a[0].text)); }},
    {"strconv.Unquote", "s", [](Arguments a) { return Parsed(Unquote(a[0].text), a[0]); }},
};

}  // namespace

std::span<const Builtin> NumberBuiltins() { return kBuiltins; }

}  // namespace quarx::cue
