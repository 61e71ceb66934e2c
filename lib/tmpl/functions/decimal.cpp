// Arithmetic on fractions. It is done in decimal, so that 0.1 and 0.2 make 0.3.
#include <cmath>

#include <boost/multiprecision/cpp_dec_float.hpp>

#include "lib/base/format.h"
#include "lib/tmpl/convert.h"
#include "lib/tmpl/functions/library.h"

namespace quarx::tmpl {
namespace {

using Decimal =
    boost::multiprecision::number<boost::multiprecision::cpp_dec_float<100>, boost::multiprecision::et_off>;

Decimal ToDecimal(Any datum) {
  const double number = ToFloat(datum);
  if (!std::isfinite(number)) throw Error("Cannot create a Decimal from {}", FormatFloat(number));
  // Goes through the text of the number, since converting the double itself would carry its binary
  // error into the decimal.
  return Decimal(FormatFloat(number));
}

// A quotient keeps 16 places.
struct Divides {
  Decimal operator()(const Decimal& a, const Decimal& b) const {
    if (b == 0) throw Error("decimal division by 0");
    // The half has the sign of the quotient, so cutting off the rest rounds halves away from zero:
    // 2 / 3 gives 6666666666666666.67 + 0.5, cut to 6666666666666667, which is 0.6666666666666667.
    const Decimal half(a.sign() == b.sign() ? "0.5" : "-0.5");
    return trunc(a * Decimal("1e16") / b + half) * Decimal("1e-16");
  }
};

// Works from left to right, so `subf 10 2 3` is (10 - 2) - 3 = 5, and `divf` rounds after each
// division.
template <class Operation>
double Fold(Any first, Rest<> others) {
  Decimal result = ToDecimal(first);
  for (Any other : others) result = Operation()(result, ToDecimal(other));
  const auto number = ParseFloat(result.str(0, std::ios_base::scientific));
  if (!number) throw Error("the result is out of range");
  // Adding zero turns -0 into 0.
  return *number + 0.0;
}

}  // namespace

void AddDecimalFunctions(Functions& functions) {
  // The sum starts at 0, so no terms at all give 0.
  functions.Add("addf", [](Rest<> terms) { return Fold<std::plus<>>(0.0, terms); });
  functions.Add("add1f", [](Any number) { return Fold<std::plus<>>(1.0, {{&number, 1}}); });
  functions.Add("subf", Fold<std::minus<>>);
  functions.Add("mulf", Fold<std::multiplies<>>);
  functions.Add("divf", Fold<Divides>);
}

}  // namespace quarx::tmpl
