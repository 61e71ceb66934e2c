/*
 * Walks a parsed template's statements and appends the text they make to one output string. Run
 * sets up an evaluator with `$` as its first variable and runs the body; RunBlock and RunStatement
 * recurse through nested statements and hand a Flow back up, so that break and continue reach the
 * range around them. Variables share one stack: a scope notes its size on entry and cuts it back
 * on exit. A template call runs a fresh evaluator on the same set and output, so nesting depth
 * adds up across calls.
 */
#include "lib/tmpl/evaluator.h"

#include <ranges>

#include "lib/base/format.h"
#include "lib/tmpl/convert.h"
#include "lib/tmpl/print.h"

namespace quarx::tmpl {
namespace {

using Form = Statement::Form;

// A template that includes itself under an `if` takes three levels each time.
constexpr size_t kMaxDepth = 2000;
// Of a block or a pipeline, besides what it makes.
constexpr size_t kStepWork = 32;

}  // namespace

// A chain is reported at its second link, as Go does.
Evaluator::Site::Site(const Operand& operand) : Site(operand.text) {
  // Fields are views into the template source, so one character back is the dot before the name.
  // In `.a.b.c` the place becomes that of `.b`; in `$x.a`, where `$x` is the first link, that of
  // `.a`.
  const size_t second = operand.term == Operand::Term::kDot ? 1 : 0;
  if (operand.fields.size() > second) place = operand.fields[second].data() - 1;
}

void Evaluator::Run(TemplateSet& set, const Definition& definition, const Datum& data, std::string& out) {
  constexpr size_t kUsualVariables = 8;
  const Datum dot = data.is_nothing() ? Datum() : data;
  const WorkBudget budget;
  Evaluator evaluator(set, definition, out);
  evaluator.variables_.reserve(kUsualVariables);
  evaluator.variables_.push_back({"$", dot});
  evaluator.RunBlock(definition.body, dot);
}

// Callers keep the result in a local for as long as their block or pipeline runs.
Nesting Evaluator::Descend() {
  WorkBudget::Spend(kStepWork);
  return {set_.depth_, kMaxDepth, "exceeded maximum template depth: a template calls itself without end"};
}

// The message must be formatted before `location` is moved into the ExecutionFault.
Error Evaluator::Fault(const Site& site, std::string_view reason) const {
  std::string location = definition_.source->Location(site.place);
  Error error("template: {}: executing {} at <{}>: {}", location, Quote(definition_.name), site.text, reason);
  return std::move(error).With(ExecutionFault{std::move(location)});
}

// The search goes from the innermost variable outwards, so a redeclared name hides the older one.
// The reference points into `variables_`, so use it before anything more is pushed.
Datum& Evaluator::FindVariable(std::string_view name, const Site& site) {
  for (Variable& variable : std::views::reverse(variables_)) {
    if (variable.name == name) return variable.value;
  }
  throw Fault(site, fmt::format("undefined variable: {}", name));
}

Evaluator::Flow Evaluator::RunBlock(const Block& block, const Datum& dot) {
  const Nesting nesting = Descend();
  for (const Statement& statement : block) {
    const Flow flow = RunStatement(statement, dot);
    // Checked before the flow is looked at, so a statement that ends the block is measured too.
    CheckTextSize(out_.size());
    if (flow != Flow::kNext) return flow;
  }
  return Flow::kNext;
}

Evaluator::Flow Evaluator::RunStatement(const Statement& statement, const Datum& dot) {
  switch (statement.form) {
    case Form::kText: out_ += statement.text; break;
    case Form::kAction: RunAction(statement.pipeline, dot); break;
    case Form::kTemplate: RunTemplate(statement, dot); break;
    case Form::kBreak: return Flow::kBreak;
    case Form::kContinue: return Flow::kContinue;
    case Form::kIf:
    case Form::kWith:
    case Form::kRange: {
      // Taken before the pipeline runs, so that a variable declared in the `if`, `with` or `range`
      // itself lasts through both branches and then goes. RunBlock removes nothing itself.
      const size_t outer_variables = variables_.size();
      const Flow flow =
          statement.form == Form::kRange ? RunRange(statement, dot) : RunCondition(statement, dot);
      variables_.resize(outer_variables);
      return flow;
    }
  }
  return Flow::kNext;
}

void Evaluator::RunAction(const Pipeline& pipeline, const Datum& dot) {
  const Datum value = EvaluatePipeline(pipeline, dot);
  // A pipeline that declares or assigns variables prints nothing.
  if (!pipeline.variables.empty()) return;
  if (value.is_nothing()) {
    out_ += "<no value>";
  } else if (const Function* stringer = FindMethod(value, "String")) {
    out_ += stringer->call({&value, 1}).text();
  } else {
    AppendDatum(out_, value);
  }
}

void Evaluator::RunTemplate(const Statement& call, const Datum& dot) {
  const Definition* callee = set_.Find(Unquote(call.text).value_or(""));
  if (callee == nullptr) {
    const std::string shown = fmt::format("{{{{template {}{}{}}}}}", call.text,
                                          call.pipeline.text.empty() ? "" : " ", call.pipeline.text);
    // The site keeps its place in the source, while its text is replaced by the rebuilt call, such
    // as `{{template "x" .a}}`. `shown` has to outlive the Fault call, since the site only views
    // it.
    Site site(call.text);
    site.text = shown;
    throw Fault(site, fmt::format("template {} not defined", call.text));
  }
  Run(set_, *callee, EvaluatePipeline(call.pipeline, dot), out_);
}

Evaluator::Flow Evaluator::RunCondition(const Statement& statement, const Datum& dot) {
  const Datum value = EvaluatePipeline(statement.pipeline, dot);
  if (!value.IsTrue()) return RunBlock(statement.otherwise, dot);
  // Only the body of a `with` sees the value as its dot; its else branch keeps the outer one.
  return RunBlock(statement.body, statement.form == Form::kWith ? value : dot);
}

Evaluator::Flow Evaluator::RunRange(const Statement& range, const Datum& dot) {
  const Datum collection = EvaluatePipeline(range.pipeline, dot);
  if (collection.is(Kind::kList)) {
    int64_t index = 0;
    for (const Datum& item : collection.list()) {
      if (RunIteration(range, index++, item) == Flow::kBreak) break;
    }
  } else if (collection.is(Kind::kDict)) {
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): the body may change the map.
    for (const Dict snapshot = collection.dict(); const auto& [key, value] : snapshot) {
      if (RunIteration(range, key, value) == Flow::kBreak) break;
    }
  } else if (!collection.is_nothing()) {
    throw Fault(range.pipeline.commands.back().operands.back(),
                "range can't iterate over " + ToText(collection));
  }
  // Relies on an empty collection counting as false. A break in the body has done its work by now,
  // so it isn't passed on.
  if (collection.IsTrue()) return Flow::kNext;
  // In Go, a `break` in the else branch ends this range, while a `continue` there reaches the one around it.
  return RunBlock(range.otherwise, dot) == Flow::kContinue ? Flow::kContinue : Flow::kNext;
}

Evaluator::Flow Evaluator::RunIteration(const Statement& range, const Datum& key, const Datum& element) {
  const auto& names = range.pipeline.variables;
  // EvaluatePipeline has already set these names to the whole collection; each round overwrites
  // them. With two names the first gets the key and the second the element, with one name just the
  // element.
  if (names.size() > 1) FindVariable(names.front(), range.pipeline.text) = key;
  if (!names.empty()) FindVariable(names.back(), range.pipeline.text) = element;
  const size_t outer_variables = variables_.size();
  const Flow flow = RunBlock(range.body, element);
  // Drops what the body declared, so the stack doesn't grow with each round. The range's own
  // variables lie below the mark and stay.
  variables_.resize(outer_variables);
  return flow;
}

}  // namespace quarx::tmpl
