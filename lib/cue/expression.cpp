/*
 * Evaluates expressions in two ways: Locate finds the vertex that an expression stands for, and
 * Compute gives its concrete datum. Each leans on the other: Compute reads references through
 * Locate and Concrete, and Locate computes indexes and dynamic labels. Settle stands between them,
 * evaluating a vertex and choosing its default or the attempt under way. Failures are thrown as
 * errors whose Failure tells a cycle or a value that is merely incomplete from other errors. Where
 * errors are caught here, Exhausted is thrown on. Comprehend and ComputeRule use the same
 * machinery to expand comprehensions and to prepare bounds and validators.
 */
#include "lib/cue/expression.h"

#include <algorithm>

#include "lib/cue/builtins.h"
#include "lib/cue/evaluate.h"
#include "lib/cue/operators.h"
#include "lib/cue/validation.h"

namespace quarx::cue {
namespace {

// The error for something that `vertex` does not have yet.
Error Lacking(const Vertex& vertex, std::string message) {
  // The order matters: a known problem explains the lack best, and a vertex still being evaluated
  // may yet gain what is missing, which makes it a cycle. What remains is a finished vertex that
  // is just not specific enough.
  if (vertex.problem != nullptr) return ErrorOf(*vertex.problem);
  if (vertex.state == Vertex::State::kEvaluating) return Error("cycle error").With(Failure{Severity::kCycle});
  return Error(std::move(message)).With(Failure{Severity::kIncomplete});
}

Error NotConcrete(const Vertex& vertex) { return Lacking(vertex, "incomplete value " + vertex.Describe()); }

const Environment* ScopeOf(const Expr& reference, const Environment* environment) {
  // With scopes_up at 0 this is the environment itself. The chain must be at least that long, as
  // nothing checks for its end. A for or let clause adds one link to it, an if clause none.
  for (int up = 0; up < reference.scopes_up; ++up) environment = environment->outer;
  return environment;
}

// A pattern has no key while it is evaluated for any name, as it is for a schema.
const Datum& KeyOf(const Environment& scope) {
  if (scope.key == nullptr) throw Error("incomplete value string").With(Failure{Severity::kIncomplete});
  return *scope.key;
}

Vertex& Select(const Vertex& holder, const Label& label) {
  Vertex* field = holder.FindField(label);
  if (field == nullptr) throw Lacking(holder, fmt::format("undefined field: {}", label.name));
  // Required fields can be selected like regular ones; an optional one says only what the field
  // would be if it existed.
  if (field->presence != Presence::kOptional) return *field;
  throw Lacking(holder, fmt::format("cannot reference optional field: {}", label.name));
}

Vertex& SelectInScope(Context& context, const Environment* scope, const Label& label) {
  // No default is chosen and no kind is demanded here, so a field can refer to its sibling while
  // the struct round both is still being evaluated. It then sees the fields found so far.
  Evaluate(context, *scope->vertex);
  return Select(*scope->vertex, label);
}

// A scalar may hold definitions too.
Vertex& SelectIn(Context& context, Vertex& subject, const Label& label) {
  const bool regular = label.type == Label::Type::kRegular;
  return Select(regular ? Settle(context, subject, kStruct) : Settle(context, subject), label);
}

Vertex& Index(Context& context, Vertex& subject, const Datum& index) {
  // x["a"] selects a field as x.a does, but the text is taken as a plain label and not read as an
  // identifier.
  if (index.kind == kString) return SelectIn(context, subject, {index.text});
  const Vertex& list = Settle(context, subject, kList);
  const int64_t at = SmallInt(index);
  if (at >= 0 && at < std::ssize(list.elements())) return *list.elements()[at];
  const std::string message =
      fmt::format("index out of range [{}] with length {}", at, list.elements().size());
  // A closed list will never have the element, so that is a plain error. An open one may still
  // grow: [1, 2][5] is wrong, while [1, 2, ...][5] is incomplete.
  throw list.members && !list.is_open_list() ? Error(message) : Lacking(list, message);
}

Datum Length(Context& context, Vertex& subject) {
  const Vertex& value = Settle(context, subject, kString | kBytes | kList | kStruct);
  context.Charge(value.elements().size() + value.fields().size());
  // Counts the members without asking for their values, so len([int, string]) is 2.
  if (value.kinds() & (kList | kStruct)) return Datum::Int(std::ssize(DataMembers(value)));
  // Strings are measured in bytes: a character that takes two bytes in UTF-8 counts as 2.
  return Datum::Int(std::ssize(Concrete(context, subject).text));
}

// For `x == _|_`, a scalar that is not concrete counts as an error, and a struct with such a field does not.
bool IsBottom(Context& context, const Expr& expr, const Environment* environment) {
  try {
    Vertex& value = Settle(context, Locate(context, expr, environment), kAnyKind);
    return value.problem != nullptr || FirstConflict(context, value) != nullptr;
  } catch (const Error& error) {
    // Running out of depth or work says nothing about the value, so it must not be taken for a
    // true comparison with _|_.
    if (error.Is<Exhausted>()) throw;
    return true;
  }
}

bool IsNullLiteral(const Expr& expr) { return expr.form == Form::kLiteral && expr.datum->kind == kNull; }

// A comparison with _|_ or null asks nothing of the fields of the other side.
std::optional<bool> EqualsSpecial(Context& context, const Expr& special, const Expr& other,
                                  const Environment* environment) {
  if (special.form == Form::kBottom) return IsBottom(context, other, environment);
  if (!IsNullLiteral(special)) return std::nullopt;
  // Settle demands a concrete value, so comparing a bare type with null throws instead of giving
  // false. A struct passes even if its fields are not concrete.
  return Settle(context, Locate(context, other, environment), kAnyKind).kinds() == kNull;
}

Datum ComputeBinary(Context& context, const Expr& expr, const Environment* environment) {
  const Expr& left = *expr.operands[0];
  const Expr& right = *expr.operands[1];
  if (expr.op == Op::kEqual || expr.op == Op::kNotEqual) {
    // The special operand may stand on either side. If neither side is special, both are computed
    // and compared as data.
    std::optional<bool> equal = EqualsSpecial(context, right, left, environment);
    if (!equal) equal = EqualsSpecial(context, left, right, environment);
    // Turns the answer round for !=: when the two differ, false == false gives true.
    if (equal) return Datum::Bool(*equal == (expr.op == Op::kEqual));
  }
  // A statement of its own, since C++ leaves the order of arguments open and the error of the left
  // side should come first. Both sides are computed for every operator that gets here, so none of
  // them short-circuits.
  const Datum first = Compute(context, left, environment);
  return Apply(expr.op, first, Compute(context, right, environment));
}

std::vector<Datum> ComputeOperands(Context& context, const Expr& expr, const Environment* environment) {
  std::vector<Datum> values;
  for (const Expr* operand : expr.operands) values.push_back(Compute(context, *operand, environment));
  return values;
}

Datum ComputeInterpolation(Context& context, const Expr& expr, const Environment* environment) {
  // The first operand must be a literal; its kind decides whether the result is a string or bytes.
  Datum text{.kind = expr.operands[0]->datum->kind};
  for (const Datum& piece : ComputeOperands(context, expr, environment)) Interpolate(text, piece);
  return text;
}

Datum ComputeSlice(Context& context, const Expr& expr, const Environment* environment) {
  const Datum subject = Compute(context, *expr.operands[0], environment);
  // A limit that was left out is a null operand and takes the default: 0 at the start, the full
  // length at the end.
  const auto limit = [&](const Expr* written, size_t otherwise) {
    return written != nullptr ? SmallInt(Compute(context, *written, environment))
                              : static_cast<int64_t>(otherwise);
  };
  return Slice(subject, limit(expr.operands[1], 0),
               limit(expr.operands[2], subject.items.size() + subject.text.size()));
}

Datum ComputeForm(Context& context, const Expr& expr, const Environment* environment) {
  switch (expr.form) {
    case Form::kLiteral: return *expr.datum;
    case Form::kKeyReference: return KeyOf(*ScopeOf(expr, environment));
    case Form::kUnary: return Apply(expr.op, Compute(context, *expr.operands[0], environment));
    case Form::kBinary: return ComputeBinary(context, expr, environment);
    case Form::kInterpolation: return ComputeInterpolation(context, expr, environment);
    case Form::kSlice: return ComputeSlice(context, expr, environment);
    case Form::kCall: return expr.builtin->Call(ComputeOperands(context, expr, environment));
    // The operand is located and not computed, because its members need not be concrete. An
    // ordinary call computes its operands in full.
    case Form::kLen: return Length(context, Locate(context, *expr.operands[0], environment));
    default: return Concrete(context, Locate(context, expr, environment));
  }
}

Datum ComputeKind(Context& context, const Expr& expr, const Environment* environment, Kinds kinds,
                  std::string_view use) {
  Datum value = Compute(context, expr, environment);
  if (value.kind & kinds) return value;
  throw Error("cannot use {} (type {}) as {}", Describe(value), KindName(value.kind), use);
}

// Follows a chain of clauses in which operand 0 is the subject of a clause and operand 1 the rest
// of the chain. What ends the chain is the body, yielded with the environment built up on the way.
// For `for x in [1, 2] if x > 1 {v: x}` the loop runs twice and yields one conjunct, with x bound
// to 2. The conjunct is passed by value, so a round of a loop does not disturb the environment of
// its caller.
void RunClauses(Context& context, Conjunct clauses, std::vector<Conjunct>& yielded) {
  const Context::Descent descent(context);
  const Expr& clause = *clauses.expr;
  if (!clause.is_comprehension()) return yielded.push_back(clauses);
  const Expr& subject = *clause.operands[0];
  const Environment* outer = clauses.environment;
  clauses.expr = clause.operands[1];
  if (clause.form == Form::kIf) {
    if (ComputeKind(context, subject, outer, kBool, "a condition").truth) {
      RunClauses(context, clauses, yielded);
    }
    return;
  }
  if (clause.form == Form::kLet) {
    // The subject is bound in the outer environment, so it cannot see the name that it defines.
    clauses.environment = context.Keep(Environment{outer, &context.Bound(subject, outer)});
    return RunClauses(context, clauses, yielded);
  }
  const Vertex& source = Settle(context, Locate(context, subject, outer), kList | kStruct);
  for (Vertex* member : DataMembers(source)) {
    // The index in a list, the label in a struct. It is kept in the context because the yielded
    // conjuncts point to it through their environment after the loop has ended.
    const Datum& key =
        context.Keep(source.kinds() == kList ? Datum::Int(member->index) : Datum::String(member->label.name));
    context.Charge(key);
    clauses.environment = context.Keep(Environment{outer, member, &key});
    RunClauses(context, clauses, yielded);
  }
}

}  // namespace

Error ErrorOf(const Problem& problem) {
  // The message and position come from the first cause, which says more than a summary such as
  // "empty disjunction". The severity stays that of the problem as a whole.
  const Problem& first = problem.causes.empty() ? problem : *problem.causes.front();
  return Error(first.message).With(Failure{problem.severity, first.position});
}

Vertex& Locate(Context& context, const Expr& expr, const Environment* environment) {
  const Context::Descent descent(context);
  switch (expr.form) {
    case Form::kFieldReference: return SelectInScope(context, ScopeOf(expr, environment), expr.label);
    case Form::kValueReference: return *ScopeOf(expr, environment)->vertex;
    case Form::kLetReference: return context.Bound(*expr.bound, ScopeOf(expr, environment));
    case Form::kDynamicReference: {
      const Environment* scope = ScopeOf(expr, environment);
      // The label is computed in the scope that holds the field, not in the environment of the
      // reference, which may lie deeper.
      return SelectInScope(context, scope, ComputeLabel(context, *expr.bound, scope));
    }
    case Form::kSelector:
      return SelectIn(context, Locate(context, *expr.operands[0], environment), expr.label);
    case Form::kIndex: {
      Vertex& subject = Locate(context, *expr.operands[0], environment);
      return Index(context, subject, Compute(context, *expr.operands[1], environment));
    }
    // Anything that is not a reference gets a new vertex with the expression as its one conjunct.
    // Each call makes another, so its result is not shared between calls.
    default: return context.NewVertex({{.expr = &expr, .environment = environment}});
  }
}

Vertex& Settle(Context& context, Vertex& vertex) {
  Evaluate(context, vertex);
  // While the terms of a disjunction are being tried, Evaluate returns at once and the vertex has
  // no final alternatives. Whoever asks in the meantime must see the attempt under way.
  if (vertex.trial != nullptr) return *vertex.trial;
  if (vertex.has_conflict()) throw ErrorOf(*vertex.problem);
  Vertex* preferred = vertex.Preferred();
  // Several alternatives without a single default, as in 1 | 2, leave nothing to choose.
  if (preferred == nullptr) throw NotConcrete(vertex);
  return *preferred;
}

Vertex& Settle(Context& context, Vertex& vertex, Kinds kinds) {
  Vertex& value = Settle(context, vertex);
  // The kind is tested before concreteness: a type that cannot fit stays wrong however specific it
  // becomes, so `int` where a list is wanted is an error and not merely incomplete.
  if (!(value.kinds() & kinds)) {
    throw Error("invalid operand {} (found {}, want {})", value.Describe(), KindName(value.kinds()),
                KindName(kinds));
  }
  if (!value.is_concrete()) throw NotConcrete(value);
  return value;
}

std::vector<Vertex*> DataMembers(const Vertex& vertex) {
  // An incomplete problem throws as well here, whereas Settle lets it pass and stops at conflicts.
  if (vertex.problem != nullptr) throw ErrorOf(*vertex.problem);
  // Elements may still be added, so the list cannot be counted or walked yet.
  if (vertex.kinds() == kList && vertex.state == Vertex::State::kEvaluating) throw NotConcrete(vertex);
  std::vector<Vertex*> members = vertex.elements();
  std::ranges::copy_if(vertex.fields(), std::back_inserter(members), &Vertex::is_data);
  return members;
}

Datum Concrete(Context& context, Vertex& vertex) {
  const Context::Descent descent(context);
  const Vertex& value = Settle(context, vertex, kAnyKind);
  // In `a: b + 1, b: a - 1, b: 1`, b is of use before the rest of it can be checked.
  if (const Datum* atom = value.constraint.atom()) {
    context.Charge(*atom);
    return *atom;
  }
  // Unlike a scalar, a list or struct is of no use until its members are all known.
  if (value.state == Vertex::State::kEvaluating) throw NotConcrete(value);
  Datum datum{.kind = value.kinds()};
  for (Vertex* member : DataMembers(value)) {
    // Labels and items grow together, which keeps them parallel.
    if (datum.kind == kStruct) datum.labels.emplace_back(member->label.name);
    datum.items.push_back(Concrete(context, *member));
  }
  return datum;
}

std::optional<Datum> TryConcrete(Context& context, Vertex& vertex) {
  try {
    return Concrete(context, vertex);
  } catch (const Error& error) {
    // No value within the limits is not the same as no value, so this error goes on to the caller.
    if (error.Is<Exhausted>()) throw;
    return std::nullopt;
  }
}

Datum Compute(Context& context, const Expr& expr, const Environment* environment) {
  const Context::Descent descent(context);
  Datum value = ComputeForm(context, expr, environment);
  context.Charge(value);
  return value;
}

Label ComputeLabel(Context& context, const Expr& key, const Environment* environment) {
  // The label views its text, so the computed string must be kept in the context.
  return {context.Keep(ComputeKind(context, key, environment, kString, "a label")).text};
}

Rule ComputeRule(Context& context, const Expr& expr, const Environment* environment) {
  Rule rule{.validator = expr.builtin, .position = expr.position};
  if (expr.form == Form::kValidator) {
    // The arguments of a validator travel as one list, and op keeps its default.
    rule.operand = &context.Keep(Datum::List(ComputeOperands(context, expr, environment)));
    return rule;
  }
  rule.op = expr.op;
  const bool matches = rule.op == Op::kMatch || rule.op == Op::kNotMatch;
  Kinds kinds = kString | kBytes;
  // A pattern match takes strings and bytes, an ordering numbers as well, and != also booleans and
  // null.
  if (!matches) kinds |= rule.op == Op::kNotEqual ? kNumber | kBool | kNull : kNumber;
  const Expr& limit = *expr.operands[0];
  // A literal of a fitting kind is used where it stands, without a copy. One of a wrong kind goes
  // through ComputeKind too, which throws the error for it.
  const bool is_literal = limit.form == Form::kLiteral && (limit.datum->kind & kinds);
  rule.operand =
      is_literal ? limit.datum : &context.Keep(ComputeKind(context, limit, environment, kinds, "a bound"));
  // Must follow the choice of the operand, whose text is the pattern.
  if (matches) rule.regex = &context.Compiled(rule.operand->text);
  return rule;
}

std::vector<Conjunct> Comprehend(Context& context, const Conjunct& comprehension) {
  // Stays empty when a condition is false or a source has no members, so a comprehension may add
  // nothing.
  std::vector<Conjunct> yielded;
  RunClauses(context, comprehension, yielded);
  return yielded;
}

}  // namespace quarx::cue
