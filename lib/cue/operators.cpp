/*
 * Applies CUE's operators to concrete operands. TryApply settles comparisons and logic itself,
 * then hands arithmetic to ApplyToNumbers and work on strings, bytes and lists to ApplyToSequence.
 * These return nothing when the operands do not suit the operator, and the binary Apply turns that
 * into one error that names both operands. Other failures, such as division by zero or a negative
 * count, throw where they arise.
 */
#include "lib/cue/operators.h"

#include "lib/base/regex.h"

namespace quarx::cue {
namespace {

constexpr Kinds kSequence = kString | kBytes | kList;

// The remainder of div and mod is never negative; quo and rem round toward zero.
Number DivideIntegers(Op op, const Number& dividend, const Number& divisor) {
  // Rounding depends on the divisor's sign so that the remainder stays at zero or above. For -7
  // and 2 the quotient goes down to -4 and leaves 1; for -7 and -2 it goes up from 3.5 to 4 and
  // also leaves 1. With quo and rem, -7 and 2 give -3 and -1.
  Rounding rounding = Rounding::kTowardZero;
  if (op == Op::kDiv || op == Op::kMod) rounding = divisor.is_negative() ? Rounding::kUp : Rounding::kDown;
  return op == Op::kDiv || op == Op::kQuo ? dividend.WholeQuotient(divisor, rounding)
                                          : dividend.WholeRemainder(divisor, rounding);
}

std::optional<Datum> ApplyToNumbers(Op op, const Datum& left, const Datum& right) {
  // Two integers stay an integer, and an integer with a float gives a float. Division gives a
  // float even for 6 / 3.
  const Kinds kind = left.kind == right.kind ? left.kind : kFloat;
  switch (op) {
    case Op::kAdd: return Datum{.kind = kind, .number = left.number + right.number};
    case Op::kSubtract: return Datum{.kind = kind, .number = left.number - right.number};
    case Op::kMultiply: return Datum{.kind = kind, .number = left.number * right.number};
    case Op::kDivide: return Datum::Float(left.number / right.number);
    case Op::kDiv:
    case Op::kMod:
    case Op::kQuo:
    case Op::kRem:
      if (kind != kInt) return std::nullopt;
      return Datum::Int(DivideIntegers(op, left.number, right.number));
    default: return std::nullopt;
  }
}

// Text and items are both appended, so one function serves strings, bytes and lists.
void Append(Datum& sequence, const Datum& more) {
  sequence.text += more.text;
  sequence.items.insert(sequence.items.end(), more.items.begin(), more.items.end());
}

// The sequence must be on the left. TryApply swaps the operands for 3 * "ab", which is sound
// because only multiplication gets there that way.
std::optional<Datum> ApplyToSequence(Op op, const Datum& left, const Datum& right) {
  if (op == Op::kMultiply && right.kind == kInt) return Repeated(left, SmallInt(right));
  if (left.kind != right.kind) return std::nullopt;
  if (op == Op::kAdd) {
    Datum sum = left;
    Append(sum, right);
    return sum;
  }
  if ((op != Op::kMatch && op != Op::kNotMatch) || left.kind == kList) return std::nullopt;
  return Datum::Bool(Regex(right.text).Search(left.text) == (op == Op::kMatch));
}

std::optional<Datum> TryApply(Op op, const Datum& left, const Datum& right) {
  const Kinds kinds = left.kind | right.kind;
  const bool numbers = (kinds & ~kNumber) == 0;
  switch (op) {
    case Op::kEqual:
    case Op::kNotEqual:
      // Numbers compare across int and float, and null compares with anything. Other operands must
      // be of the same kind.
      if (!numbers && !(kinds & kNull) && left.kind != right.kind) return std::nullopt;
      return Datum::Bool(Equal(left, right) == (op == Op::kEqual));
    case Op::kLess:
    case Op::kLessEqual:
    case Op::kGreater:
    case Op::kGreaterEqual:
      // The union equals kString only if both operands are strings, and likewise for bytes.
      if (!numbers && kinds != kString && kinds != kBytes) return std::nullopt;
      return Datum::Bool(IsOrdered(op, left, right));
    case Op::kLogicalAnd:
    case Op::kLogicalOr:
      if (kinds != kBool) return std::nullopt;
      return Datum::Bool(op == Op::kLogicalAnd ? left.truth && right.truth : left.truth || right.truth);
    default: break;
  }
  if (numbers) return ApplyToNumbers(op, left, right);
  if (left.kind & kSequence) return ApplyToSequence(op, left, right);
  if (op == Op::kMultiply && (right.kind & kSequence)) return ApplyToSequence(op, right, left);
  return std::nullopt;
}

}  // namespace

Datum Apply(Op op, const Datum& operand) {
  if (op == Op::kNot && operand.kind == kBool) return Datum::Bool(!operand.truth);
  // Plus and minus take numbers alone, and the result keeps the operand's kind.
  if (op == Op::kNot || !(operand.kind & kNumber)) {
    throw Error("invalid operation {}{} (type {})", Spelling(op), Describe(operand), KindName(operand.kind));
  }
  return {.kind = operand.kind, .number = op == Op::kSubtract ? -operand.number : operand.number};
}

Datum Apply(Op op, const Datum& left, const Datum& right) {
  if (std::optional<Datum> result = TryApply(op, left, right)) return *std::move(result);
  throw Error("invalid operands {} and {} to '{}' (type {} and {})", Describe(left), Describe(right),
              Spelling(op), KindName(left.kind), KindName(right.kind));
}

// Only the left kind is examined, so the caller must pass two numbers or two texts. For 2 >= 5 the
// order is less, which suits just < and <=, so the result is false.
bool IsOrdered(Op op, const Datum& left, const Datum& right) {
  const std::strong_ordering order =
      left.kind & kNumber ? left.number <=> right.number : left.text <=> right.text;
  if (order == 0) return op == Op::kLessEqual || op == Op::kGreaterEqual;
  return (order < 0) == (op == Op::kLess || op == Op::kLessEqual);
}

void Interpolate(Datum& text, const Datum& value) {
  if (value.kind & (kNull | kList | kStruct)) {
    throw Error("invalid interpolation: cannot use {} (type {})", Describe(value), KindName(value.kind));
  }
  // Text goes in as it is, without quotes; numbers and booleans go in as their JSON text.
  text.text += value.kind & (kString | kBytes) ? value.text : ToJsonText(value);
}

Datum Repeated(const Datum& datum, int64_t count) {
  if (count < 0) throw Error("negative count {}", count);
  // Copies of nothing are nothing, so a huge count does not run the loop below.
  if (datum.text.empty() && datum.items.empty()) return datum;
  // The cost of one copy is what the datum takes beyond an empty one. It is passed on with the
  // count before anything is built.
  CheckFootprint(count, Footprint(datum) - Footprint({}));
  Datum result{.kind = datum.kind};
  for (int64_t i = 0; i < count; ++i) Append(result, datum);
  return result;
}

// The end is exclusive: [1:3] takes the elements 1 and 2, and equal limits give an empty result.
// Strings are refused.
Datum Slice(const Datum& datum, int64_t begin, int64_t end) {
  if (!(datum.kind & (kList | kBytes))) throw Error("cannot slice {}", Describe(datum));
  const int64_t size = datum.kind == kList ? std::ssize(datum.items) : std::ssize(datum.text);
  if (begin < 0 || begin > end || end > size) throw Error("slice [{}:{}] is out of range", begin, end);
  if (datum.kind == kBytes) return {.kind = kBytes, .text = datum.text.substr(begin, end - begin)};
  return {.kind = kList, .items = {datum.items.begin() + begin, datum.items.begin() + end}};
}

int64_t SmallInt(const Datum& datum) {
  // The kind decides first, so the float 2.0 is refused although it is whole.
  const std::optional<int64_t> value = datum.kind == kInt ? datum.number.ToInt() : std::nullopt;
  if (!value) throw Error("cannot use {} as a 64-bit integer", Describe(datum));
  return *value;
}

}  // namespace quarx::cue
