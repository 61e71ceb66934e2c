// What is known of a value apart from its fields and elements.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lib/base/regex.h"
#include "lib/cue/syntax.h"

namespace quarx::cue {

// A bound such as >=1 or =~"^a", or a validator such as strings.MinRunes(1).
struct Rule {
  bool is_lower_bound() const {
    return validator == nullptr && (op == Op::kGreater || op == Op::kGreaterEqual);
  }
  bool is_upper_bound() const { return validator == nullptr && (op == Op::kLess || op == Op::kLessEqual); }
  bool is_exclusive() const { return op == Op::kGreater || op == Op::kLess; }

  Op op = Op::kEqual;
  // The limit, or the list of a validator's arguments.
  const Datum* operand = nullptr;
  const Regex* regex = nullptr;
  const Builtin* validator = nullptr;
  Position position;
};

// Failing is the daily work of a disjunction, so a conflict is a result here and not an exception.
struct Conflict {
  std::string message;
  // Of the rule that was broken, if it was one.
  Position position;
};

class Constraint {
 public:
  Kinds kinds() const { return kinds_; }
  // The value, once it is a concrete scalar.
  const Datum* atom() const { return atom_; }
  // Of the lower and of the upper bounds only the tightest is kept.
  const std::vector<Rule>& rules() const { return rules_; }

  // The arguments must outlive the constraint.
  [[nodiscard]] std::optional<Conflict> Meet(Kinds kinds);
  // Of equal values that are not the same, such as 0 and -0 or 1.5 and 1.50, the one of the lowest order
  // stays: cue keeps the one that it met first.
  [[nodiscard]] std::optional<Conflict> Meet(const Datum& atom, size_t order = SIZE_MAX);
  [[nodiscard]] std::optional<Conflict> Meet(const Rule& rule);

  // The one value that the bounds leave, if so. Throws when they leave none.
  std::optional<Datum> OnlyValue() const;

  bool Admits(const Datum& value) const;
  // The first rule that a value of a fitting kind breaks.
  std::optional<Conflict> CheckRules(const Datum& value) const;

  bool operator==(const Constraint& other) const;

  // As an error message shows it.
  std::string Describe() const;

 private:
  Conflict Mismatch(std::string_view other, Kinds other_kinds) const;

  Kinds kinds_ = kAnyKind;
  const Datum* atom_ = nullptr;
  size_t atom_order_ = 0;
  std::vector<Rule> rules_;
};

}  // namespace quarx::cue
