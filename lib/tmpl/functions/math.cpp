// Integer arithmetic, which wraps around as Go's does, rounding and sequences.
#include <algorithm>
#include <cmath>

#include "lib/base/encoding.h"
#include "lib/tmpl/convert.h"
#include "lib/tmpl/functions/library.h"
#include "lib/tmpl/limits.h"

namespace quarx::tmpl {
namespace {

constexpr Type kIntList{"[]int", Elements::kOther};

// Marks a result as int64. The integer arithmetic below returns its numbers through this, whatever
// integer type the operands had.
Datum Int64(int64_t number) { return {number, IntType::kInt64}; }

// Signed overflow is undefined in C++, so the sum is taken unsigned, where it wraps: the largest
// int64_t plus 1 gives the smallest. Minus, Quotient and Remainder build on this and Times to get
// the same behaviour.
int64_t Plus(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}
int64_t Times(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b));
}
int64_t Minus(int64_t a, int64_t b) { return Plus(a, Times(b, -1)); }
int64_t Larger(int64_t a, int64_t b) { return std::max(a, b); }
int64_t Smaller(int64_t a, int64_t b) { return std::min(a, b); }

int64_t Quotient(int64_t a, int64_t b) {
  if (b == 0) throw Error("runtime error: integer divide by zero");
  // The smallest int64_t divided by -1 does not fit and can stop the process, so that divisor goes
  // through the wrapping product.
  return b == -1 ? Times(a, b) : a / b;
}

// The sign follows the dividend: for -7 and 3 the quotient is -2, and -7 - (-6) gives -1. A zero
// divisor throws in Quotient.
int64_t Remainder(int64_t a, int64_t b) { return Minus(a, Times(Quotient(a, b), b)); }

// Applies the operation from left to right, starting with the first operand, so at least one is
// required.
template <int64_t (*kOperation)(int64_t, int64_t)>
Datum Fold(Any first, Rest<> others) {
  int64_t result = ToInt(first);
  for (Any other : others) result = kOperation(result, ToInt(other));
  return Int64(result);
}

template <int64_t (*kOperation)(int64_t, int64_t)>
Datum Binary(Any a, Any b) {
  return Int64(kOperation(ToInt(a), ToInt(b)));
}

template <class Before>
double Extreme(Any first, Rest<> others) {
  double result = ToFloat(first);
  // std::min returns the operand that Before puts first. With std::greater that is the larger one,
  // which is how maxf uses the same code as minf.
  for (Any other : others) result = std::min(result, ToFloat(other), Before());
  return result;
}

// round NUMBER PLACES [THRESHOLD]
double Round(Any number, int64_t places, Rest<double> threshold) {
  const double scale = std::pow(10.0, static_cast<double>(places));
  const double scaled = scale * ToFloat(number);
  // For 3.14159 and 2 places, scaled is 314.159 and its fraction .159 is below 0.5, so it goes
  // down to 3.14; a threshold of 0.1 would make it 3.15.
  const bool up = scaled - std::trunc(scaled) >= (threshold.empty() ? 0.5 : threshold[0].real());
  return (up ? std::ceil(scaled) : std::floor(scaled)) / scale;
}

// From `start` to just before `stop`; empty when the step leads away from it.
Datum UntilStep(int64_t start, int64_t stop, int64_t step) {
  List numbers;
  // A step of 0 satisfies neither branch and gives an empty list instead of an endless loop. From
  // 0 to 10 by 4 gives 0, 4 and 8.
  for (int64_t number = start; step > 0 ? number < stop : step < 0 && number > stop;) {
    CheckItemCount(numbers.size() + 1);
    numbers.emplace_back(number);
    // The step is added here rather than in the loop header so that an overflow ends the sequence;
    // a wrapped number would satisfy the condition again.
    if (__builtin_add_overflow(number, step, &number)) break;
  }
  return {std::move(numbers), kIntList};
}

// seq [FIRST [STEP]] LAST
std::string Sequence(Rest<int64_t> bounds) {
  if (bounds.empty() || bounds.size() > 3) return "";
  const int64_t first = bounds.size() == 1 ? 1 : bounds.front().integer();
  const int64_t last = bounds.back().integer();
  // UntilStep leaves out its end, so the end is moved one past `last` in this direction. For `seq
  // 3` it runs from 1 to just before 4 and gives "1 2 3"; `seq 5 3` stops before 2 and gives "5 4
  // 3".
  const int64_t direction = last < first ? -1 : 1;
  return Join(
      ToTexts(UntilStep(first, Plus(last, direction), bounds.size() == 3 ? bounds[1].integer() : direction)),
      " ");
}

int64_t RandomInt(int64_t least, int64_t beyond) {
  if (beyond <= least) throw Error("invalid argument to Intn");
  // `beyond` itself is never drawn: for 5 and 8, RandomBelow(3) gives 0 to 2, so the result is 5
  // to 7.
  return Plus(least, static_cast<int64_t>(RandomBelow(Minus(beyond, least))));
}

}  // namespace

void AddMathFunctions(Functions& functions) {
  functions.Add("int", ToInt);
  functions.Add("int64", [](Any datum) { return Int64(ToInt(datum)); });
  functions.Add("float64", ToFloat);
  // Text that is not a number gives 0 instead of an error, here and in toDecimal.
  functions.Add("atoi", [](Text text) { return ParseInt(text).value_or(0); });
  // The digits are read in base 8, so 755 becomes 493.
  functions.Add("toDecimal", [](Any octal) { return Int64(ParseInt(ToText(octal), 8).value_or(0)); });

  // Starting from 0 lets `add` work without operands, which mul, max and min do not allow.
  functions.Add("add", [](Rest<> terms) { return Fold<Plus>(Int64(0), terms); });
  functions.Add("add1", [](Any number) { return Int64(Plus(ToInt(number), 1)); });
  functions.Add("sub", Binary<Minus>);
  functions.Add("mul", Fold<Times>);
  functions.Add("div", Binary<Quotient>);
  functions.Add("mod", Binary<Remainder>);
  functions.AddAs({"max", "biggest"}, Fold<Larger>);
  functions.Add("min", Fold<Smaller>);
  functions.Add("maxf", Extreme<std::greater<>>);
  functions.Add("minf", Extreme<std::less<>>);

  functions.Add("ceil", [](Any number) { return std::ceil(ToFloat(number)); });
  functions.Add("floor", [](Any number) { return std::floor(ToFloat(number)); });
  functions.Add("round", Round);

  // A negative count runs downwards: -3 gives 0, -1 and -2.
  functions.Add("until", [](int64_t count) { return UntilStep(0, count, count < 0 ? -1 : 1); });
  functions.Add("untilStep", UntilStep);
  functions.Add("seq", Sequence);
  functions.Add("randInt", RandomInt);
}

}  // namespace quarx::tmpl
