/*
 * Collects what is known of a scalar value: the kinds it may have, one concrete atom, and the
 * rules it must obey. The Meet overloads narrow this step by step and return a Conflict when
 * nothing fits. Rules that come before the atom are stored and checked when it arrives; rules that
 * come after it are checked at once and not stored. Atoms and operands are held by pointer, so
 * they have to stay alive elsewhere.
 */
#include "lib/cue/constraint.h"

#include <algorithm>

#include "lib/cue/builtins.h"
#include "lib/cue/operators.h"

namespace quarx::cue {
namespace {

Kinds KindsOf(const Rule& rule) {
  if (rule.validator != nullptr) return rule.validator->first_parameter();
  // "!=null" admits all other kinds. A numeric limit admits both kinds of number, so that 1.5 can
  // satisfy >1.
  if (rule.operand->kind == kNull) return kAnyKind & ~kNull;
  return rule.operand->kind & kNumber ? kNumber : rule.operand->kind;
}

std::string DescribeRule(const Rule& rule) {
  if (rule.validator == nullptr) return fmt::format("{}{}", Spelling(rule.op), Describe(*rule.operand));
  Strings arguments;
  for (const Datum& argument : rule.operand->items) arguments.push_back(Describe(argument));
  if (!rule.validator->fixed_argument.empty()) arguments.emplace_back(rule.validator->fixed_argument);
  return fmt::format("{}({})", rule.validator->name, Join(arguments, ", "));
}

std::string DescribeKinds(Kinds kinds) {
  return kinds == kStruct ? "{...}" : kinds == kList ? "[...]" : KindName(kinds);
}

bool Holds(const Rule& rule, const Datum& value) {
  if (rule.validator != nullptr) {
    std::vector<Datum> arguments = rule.operand->items;
    // The tested value goes before the written arguments: strings.MinRunes(1) on "ab" calls the
    // function with "ab" and 1.
    arguments.insert(arguments.begin(), value);
    return rule.validator->Call(arguments).truth;
  }
  // A negated match holds when the search fails.
  if (rule.regex != nullptr) return rule.regex->Search(value.text) == (rule.op == Op::kMatch);
  return rule.op == Op::kNotEqual ? !Equal(value, *rule.operand) : IsOrdered(rule.op, value, *rule.operand);
}

std::optional<Conflict> CheckRule(const Rule& rule, const Datum& value) {
  try {
    if (Holds(rule, value)) return std::nullopt;
  } catch (const Error& error) {
    // A validator may throw instead of returning false; that too becomes a Conflict at the rule's
    // position.
    return Conflict{error.message(), rule.position};
  }
  const std::string_view fault = rule.validator != nullptr ? "does not satisfy" : "out of bound";
  return Conflict{fmt::format("invalid value {} ({} {})", Describe(value), fault, DescribeRule(rule)),
                  rule.position};
}

// The integer nearest to a bound that the bound admits.
Number NearestInteger(const Rule& bound) {
  const Number& limit = bound.operand->number;
  const Number nearest = limit.Round(bound.is_lower_bound() ? Rounding::kUp : Rounding::kDown);
  // Only an integer limit has to be stepped over: >2 gives 3, whereas >1.5 has already been
  // rounded up to 2. Likewise <3 gives 2 and <=2.7 gives 2.
  return bound.is_exclusive() && nearest == limit ? nearest + Number(bound.is_lower_bound() ? 1 : -1)
                                                  : nearest;
}

}  // namespace

// To be called before kinds_ is narrowed, as the message shows the kinds held until then.
Conflict Constraint::Mismatch(std::string_view other, Kinds other_kinds) const {
  return {fmt::format("conflicting values {} and {} (mismatched types {} and {})", Describe(), other,
                      KindName(kinds_), KindName(other_kinds))};
}

std::optional<Conflict> Constraint::Meet(Kinds kinds) {
  if (!(kinds_ & kinds)) return Mismatch(DescribeKinds(kinds), kinds);
  kinds_ &= kinds;
  return std::nullopt;
}

std::optional<Conflict> Constraint::Meet(const Datum& atom, size_t order) {
  if (!(kinds_ & atom.kind)) return Mismatch(cue::Describe(atom), atom.kind);
  if (atom_ != nullptr) {
    if (!Equal(*atom_, atom)) {
      return Conflict{fmt::format("conflicting values {} and {}", cue::Describe(atom), Describe())};
    }
    // Only a strictly lower order replaces the atom, so the default order never does. The rules
    // need no second check, as the values are equal.
    if (order < atom_order_) {
      atom_ = &atom;
      atom_order_ = order;
    }
    return std::nullopt;
  }
  // From here on an atom of another kind is a mismatch, even if its number is the same.
  kinds_ = atom.kind;
  atom_ = &atom;
  atom_order_ = order;
  return CheckRules(atom);
}

std::optional<Conflict> Constraint::Meet(const Rule& rule) {
  if (!(kinds_ & KindsOf(rule))) return Mismatch(DescribeRule(rule), KindsOf(rule));
  kinds_ &= KindsOf(rule);
  if (atom_ != nullptr) return CheckRule(rule, *atom_);
  // Only a bound in the same direction is a rival. Other rules, such as != or validators, pile up.
  const auto rival = std::ranges::find_if(rules_, [&](const Rule& kept) {
    return (rule.is_lower_bound() && kept.is_lower_bound()) ||
           (rule.is_upper_bound() && kept.is_upper_bound());
  });
  if (rival == rules_.end()) {
    // Otherwise the new bound wins if its limit satisfies the kept one. Against >1, the limit of
    // >3 does, so >3 replaces it. Against >3, the limit of >=3 does not, so the tighter >3 stays.
    rules_.push_back(rule);
  } else if (Holds(*rival, *rule.operand)) {
    *rival = rule;
  }
  return std::nullopt;
}

std::optional<Datum> Constraint::OnlyValue() const {
  const auto lower = std::ranges::find_if(rules_, &Rule::is_lower_bound);
  const auto upper = std::ranges::find_if(rules_, &Rule::is_upper_bound);
  if (atom_ != nullptr || lower == rules_.end() || upper == rules_.end()) return std::nullopt;
  // Integers move each bound to the nearest value it admits, so >=1 & <2 becomes 1 and 1, which
  // leaves just 1.
  Datum lowest = kinds_ == kInt ? Datum::Int(NearestInteger(*lower)) : *lower->operand;
  const Datum highest = kinds_ == kInt ? Datum::Int(NearestInteger(*upper)) : *upper->operand;
  if (IsOrdered(Op::kLess, lowest, highest)) return std::nullopt;
  // Bounds that meet or cross may leave nothing. For integers, >1 & <2 gives 2 and 1, and 2 breaks
  // the upper bound; for other numbers, >1 & <=1 gives 1 twice, and 1 breaks the lower one.
  if (!Holds(*lower, lowest) || !Holds(*upper, lowest)) {
    throw Error("incompatible bounds {} and {}", DescribeRule(*lower), DescribeRule(*upper));
  }
  // The limit may have been written as an integer, but the value has to be of the kind that is
  // left.
  if (kinds_ == kFloat) lowest.kind = kFloat;
  return lowest;
}

bool Constraint::Admits(const Datum& value) const {
  if (!(kinds_ & value.kind)) return false;
  return atom_ != nullptr ? Equal(*atom_, value) : !CheckRules(value);
}

std::optional<Conflict> Constraint::CheckRules(const Datum& value) const {
  for (const Rule& rule : rules_) {
    if (std::optional<Conflict> conflict = CheckRule(rule, value)) return conflict;
  }
  return std::nullopt;
}

bool Constraint::operator==(const Constraint& other) const {
  if (kinds_ != other.kinds_ || (atom_ == nullptr) != (other.atom_ == nullptr)) return false;
  if (atom_ != nullptr) return Equal(*atom_, *other.atom_);
  // Rules are compared in the order they were stored, so the same rules in another order count as
  // different. Their positions do not matter.
  return std::ranges::equal(rules_, other.rules_, [](const Rule& a, const Rule& b) {
    return a.op == b.op && a.validator == b.validator && Equal(*a.operand, *b.operand);
  });
}

std::string Constraint::Describe() const {
  if (atom_ != nullptr) return cue::Describe(*atom_);
  Strings parts;
  // The kinds are left out when the first rule implies them: a bare >=1 stands alone, but after a
  // restriction to integers the kind is shown first.
  if (rules_.empty() || kinds_ != KindsOf(rules_[0])) parts.push_back(DescribeKinds(kinds_));
  for (const Rule& rule : rules_) parts.push_back(DescribeRule(rule));
  return Join(parts, " & ");
}

}  // namespace quarx::cue
