/*
 * Computes the value of a pipeline. EvaluatePipeline runs the commands from left to right and
 * hands each result to the next as its last argument. EvaluateOperand resolves a command's first
 * word, EvaluateFields follows a chain of fields and methods from there, and Call evaluates the
 * arguments, which leads back to EvaluateOperand. Before a function runs, each argument is fitted
 * to its parameter by AdaptLiteral or Conform, so that the C++ code behind it can read the value
 * without checking its kind.
 */
#include <cmath>

#include <boost/container/small_vector.hpp>

#include "lib/base/format.h"
#include "lib/tmpl/convert.h"
#include "lib/tmpl/evaluator.h"

namespace quarx::tmpl {
namespace {

using Term = Operand::Term;

// What a parameter demands, along with the words for errors: `type` when a computed value doesn't
// fit, `literal` when a constant doesn't.
struct Expectation {
  Kind kind;
  std::string_view type;
  // What a literal in that place should have been.
  std::string_view literal;
};

// The rows must stand in the order of the Parameter enumerators, since the value is the index. The
// kAny row only holds its place; callers deal with kAny before they get here.
const Expectation& Expected(Parameter parameter) {
  static constexpr Expectation kByParameter[] = {
      {Kind::kNil, "interface {}", ""},  {Kind::kBool, "bool", "bool"},
      {Kind::kInt, "int", "integer"},    {Kind::kFloat, "float64", "float"},
      {Kind::kText, "string", "string"}, {Kind::kDict, kAnyDict.name, "map"},
  };
  return kByParameter[static_cast<size_t>(parameter)];
}

// The kind alone isn't enough: an integer of another type than Go's int is refused, and so is a
// map whose elements have a type of their own.
bool Matches(const Datum& argument, Parameter parameter) {
  if (!argument.is(Expected(parameter).kind)) return false;
  if (parameter == Parameter::kInt) return argument.int_type() == IntType::kInt;
  return parameter != Parameter::kDict || argument.type().elements == Elements::kAny;
}

// A literal takes the type that is asked for, if it can.
std::optional<Datum> AdaptLiteral(const Datum& literal, Parameter parameter) {
  if (Matches(literal, parameter)) return literal;
  if (parameter == Parameter::kDict && literal.is_nothing()) return Datum::NilDict();
  if (parameter == Parameter::kFloat && literal.is(Kind::kInt)) return ToFloat(literal);
  // A float passes as an integer only without a fraction: 2.0 becomes 2, while 2.5 falls through
  // and is reported as "expected integer".
  if (parameter == Parameter::kInt && literal.is(Kind::kFloat) &&
      std::trunc(literal.real()) == literal.real()) {
    return ToInt(literal);
  }
  return std::nullopt;
}

}  // namespace

Datum Evaluator::EvaluatePipeline(const Pipeline& pipeline, const Datum& dot) {
  const Nesting nesting = Descend();
  Datum value;
  const Datum* piped = nullptr;
  for (const Command& command : pipeline.commands) {
    // The first command gets no piped value and each later one a pointer to `value`. That pointer
    // stays good during the call, because `value` is assigned only once EvaluateOperand has
    // returned. In `x | f 1`, f gets 1 and then x.
    const Arguments arguments{std::span(command.operands).subspan(1), std::exchange(piped, &value)};
    const Operand& first = command.operands.front();
    if (first.term == Term::kConstant && first.constant.is_nothing()) {
      throw Fault(first, "nil is not a command");
    }
    value = EvaluateOperand(first, dot, arguments, command.text);
    // Turns a nil result into an empty Datum, so the next command and the caller meet a single
    // form of "nothing".
    if (value.is(Kind::kNil)) value = Datum();
  }
  // With two names, as in a range, both get the whole value here; RunIteration then sets them for
  // each element.
  for (const std::string_view name : pipeline.variables) {
    if (pipeline.assigns) {
      FindVariable(name, pipeline.commands.back().operands.back()) = value;
    } else {
      variables_.push_back({name, value});
    }
  }
  return value;
}

Datum Evaluator::EvaluateOperand(const Operand& operand, const Datum& dot, const Arguments& arguments,
                                 const Site& command) {
  const bool chained = !operand.fields.empty();
  // Only a function, or a method at the end of a chain, can take arguments. A piped value counts
  // as one, so `5 | .` fails here.
  if (!chained && operand.term != Term::kFunction && arguments.size() > 0) {
    throw Fault(operand, fmt::format("can't give argument to non-function {}", operand.text));
  }
  Datum value;
  switch (operand.term) {
    case Term::kConstant: return operand.constant;
    case Term::kDot: return chained ? EvaluateFields(operand, dot, dot, arguments) : dot;
    // A copy, so that the chain below doesn't point into `variables_`, which may reallocate when a
    // variable is declared.
    case Term::kVariable: value = FindVariable(operand.name, operand); break;
    case Term::kPipeline: value = EvaluatePipeline(*operand.pipeline, dot); break;
    case Term::kFunction:
      // Arguments belong to the last link: in `f.M 1`, f is called with none and M gets the 1.
      value = Call({*operand.function, operand.name, command}, dot, chained ? Arguments{} : arguments);
      break;
  }
  if (chained) return EvaluateFields(operand, value, dot, arguments);
  return value;
}

Datum Evaluator::EvaluateFields(const Operand& operand, const Datum& start, const Datum& dot,
                                const Arguments& arguments) {
  // Points to `start`, to `scratch`, or into the map or struct that holds the current link, so
  // nothing is copied until the chain ends.
  const Datum* current = &start;
  // Holds a link of the chain that no map or struct holds.
  Datum scratch;
  for (const std::string_view& name : operand.fields) {
    // Compares addresses and not texts, since a name can occur twice: in `.a.a 1` just the second
    // one takes the argument. The loop variable must therefore stay a reference.
    const bool takes_arguments = &name == &operand.fields.back() && arguments.size() > 0;
    if (const Function* method = FindMethod(*current, name)) {
      // Evaluating the arguments may change the map that `current` points into.
      const Datum receiver = *current;
      scratch = Call({*method, name, operand, &receiver}, dot, takes_arguments ? arguments : Arguments{});
      current = &scratch;
      continue;
    }
    // Values of other kinds go on to ReadField, whose complaint about the receiver comes first.
    if (takes_arguments && (current->is(Kind::kDict) || current->is(Kind::kStruct))) {
      throw Fault(operand, fmt::format("{} is not a method but has arguments", name));
    }
    const Datum* next = ReadField(operand, *current, name, scratch);
    if (next == nullptr) {
      // What a map holds has the static type of the map's elements.
      const std::string_view type =
          current == &start || current == &scratch ? current->TypeName() : "interface {}";
      throw Fault(operand, fmt::format("can't evaluate field {} in type {}", name, type));
    }
    current = next;
  }
  return *current;
}

// Null when the receiver is of a type that has no such field.
const Datum* Evaluator::ReadField(const Operand& operand, const Datum& receiver, std::string_view name,
                                  Datum& scratch) const {
  const MissingKey missing_key = set_.missing_key_;
  switch (receiver.kind()) {
    case Kind::kMissing:
      if (missing_key == MissingKey::kError) {
        throw Fault(operand, "nil data; no entry for key " + Quote(name));
      }
      // The receiver itself is the result, so when `a` is absent, `.a.b.c` stays missing to its
      // end.
      return &receiver;
    case Kind::kNil: throw Fault(operand, fmt::format("nil pointer evaluating interface {{}}.{}", name));
    case Kind::kStruct: return receiver.members().Find(name);
    case Kind::kDict:
      if (const Datum* value = receiver.dict().Find(name)) return value;
      if (missing_key == MissingKey::kError) throw Fault(operand, "map has no entry for key " + Quote(name));
      // `receiver` may be `scratch` itself, left from the link before. The new value is complete
      // before the assignment, and the receiver isn't read after it.
      scratch = missing_key == MissingKey::kZero ? ZeroElement(receiver) : Datum();
      return &scratch;
    // EvaluateFields turns null into an error, as it knows which type name to show.
    default: return nullptr;
  }
}

Datum Evaluator::Call(const Callee& callee, const Datum& dot, const Arguments& arguments) {
  const Function& function = callee.function;
  CheckArgumentCount(callee, arguments.size());
  // Must come before the loop below, which would evaluate operands that `and` and `or` may have to
  // skip.
  if (function.form != Function::Form::kOrdinary) return ShortCircuit(callee, dot, arguments);

  boost::container::small_vector<Datum, 4> values;
  const auto next_parameter = [&] {
    // Arguments beyond the last parameter use that one again: with two parameters, the fourth
    // argument gets index min(3, 1) = 1. A function without parameters never gets here, because
    // CheckArgumentCount lets no argument through to it.
    return function.parameters[std::min(values.size(), function.parameters.size() - 1)];
  };
  // The receiver fills the first parameter and goes in as it is, without Conform.
  if (callee.receiver != nullptr) values.push_back(*callee.receiver);
  for (const Operand& operand : arguments.operands) {
    values.push_back(EvaluateArgument(operand, dot, next_parameter()));
  }
  if (arguments.piped != nullptr) {
    // Fetched before the value is added, since `next_parameter` counts what `values` holds.
    const Parameter parameter = next_parameter();
    Conform(values.emplace_back(*arguments.piped), parameter,
            arguments.operands.empty() ? callee.site : Site(arguments.operands.back()));
  }
  try {
    return function.call({values.data(), values.size()});
  } catch (const Error& error) {
    // An exceeded limit goes up unchanged, so callers can still tell it from a failure of the
    // function. Other errors get the place in the template and keep the original as their cause.
    if (error.Is<LimitExceeded>()) throw;
    throw Fault(callee.site, fmt::format("error calling {}: {}", callee.name, error)).CausedBy(error);
  }
}

Datum Evaluator::ShortCircuit(const Callee& callee, const Datum& dot, const Arguments& arguments) {
  // `or` stops at the first true operand, `and` at the first false one, and the result is that
  // operand, not a bool. `and 1 0 (f)` gives 0 without running f.
  const bool deciding = callee.function.form == Function::Form::kOr;
  Datum value;
  for (const Operand& operand : arguments.operands) {
    value = EvaluateOperand(operand, dot, {}, operand);
    if (value.IsTrue() == deciding) return value;
  }
  // Nothing has decided, so the last operand is the result, and a piped value comes last.
  return arguments.piped != nullptr ? *arguments.piped : value;
}

void Evaluator::CheckArgumentCount(const Callee& callee, size_t given) const {
  const bool variadic = callee.function.variadic;
  // Neither the rest parameter nor the receiver is counted. A variadic function with two
  // parameters wants "at least 1".
  const size_t wanted =
      callee.function.parameters.size() - (variadic ? 1 : 0) - (callee.receiver != nullptr ? 1 : 0);
  if (given == wanted || (variadic && given > wanted)) return;
  throw Fault(callee.receiver != nullptr ? callee.site : Site(callee.name),
              fmt::format("wrong number of args for {}: want {}{} got {}", callee.name,
                          variadic ? "at least " : "", wanted, given));
}

Datum Evaluator::EvaluateArgument(const Operand& operand, const Datum& dot, Parameter parameter) {
  // A constant may still change its type to suit the parameter, which a computed value may not.
  // For kAny there is nothing to adapt to.
  if (operand.term == Term::kConstant && parameter != Parameter::kAny) {
    if (auto adapted = AdaptLiteral(operand.constant, parameter)) return std::move(*adapted);
    throw Fault(operand, fmt::format("expected {}; found {}", Expected(parameter).literal, operand.text));
  }
  Datum value = EvaluateOperand(operand, dot, {}, operand);
  Conform(value, parameter, operand);
  return value;
}

void Evaluator::Conform(Datum& argument, Parameter parameter, const Site& site) const {
  // A missing value passes only where nil makes sense: as nil for kAny, as a nil map for kDict.
  // This has to come before the kAny return, so that functions get nil and not a missing value.
  if (argument.is(Kind::kMissing)) {
    if (parameter != Parameter::kAny && parameter != Parameter::kDict) {
      throw Fault(site, fmt::format("invalid value; expected {}", Expected(parameter).type));
    }
    argument = parameter == Parameter::kDict ? Datum::NilDict() : Datum(nullptr);
  }
  if (parameter == Parameter::kAny) return;
  if (!Matches(argument, parameter)) {
    throw Fault(site, fmt::format("wrong type for value; expected {}; got {}", Expected(parameter).type,
                                  argument.is(Kind::kNil) ? "interface {}" : argument.TypeName()));
  }
  // Matches looks just at the elements, so a map under another type name can get here; it is given
  // the plain map type.
  if (parameter == Parameter::kDict && !argument.has_type(kAnyDict)) argument = argument.As(kAnyDict);
}

}  // namespace quarx::tmpl
