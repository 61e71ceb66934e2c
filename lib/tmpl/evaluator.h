// Runs one template. Each call of a template gets an evaluator of its own, since no variable crosses a call.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lib/tmpl/limits.h"
#include "lib/tmpl/template_set.h"

namespace quarx::tmpl {

class Evaluator {
 public:
  static void Run(TemplateSet& set, const Definition& definition, const Datum& data, std::string& out);

 private:
  enum class Flow { kNext, kBreak, kContinue };

  struct Variable {
    std::string_view name;
    Datum value;
  };

  // What follows the first word of a command, and the value piped into it.
  struct Arguments {
    std::span<const Operand> operands;
    const Datum* piped = nullptr;

    size_t size() const { return operands.size() + (piped != nullptr ? 1 : 0); }
  };

  // Where an error is reported: the source text to show, and the place to name.
  struct Site {
    Site(std::string_view shown) : text(shown), place(shown.data()) {}
    Site(const Operand& operand);

    std::string_view text;
    const char* place;
  };

  // A function, or a method together with its receiver.
  struct Callee {
    const Function& function;
    std::string_view name;
    Site site;
    const Datum* receiver = nullptr;
  };

  Evaluator(TemplateSet& set, const Definition& definition, std::string& out)
      : set_(set), definition_(definition), out_(out) {}

  // Statements, in evaluator.cpp.
  Flow RunBlock(const Block& block, const Datum& dot);
  Flow RunStatement(const Statement& statement, const Datum& dot);
  Flow RunCondition(const Statement& statement, const Datum& dot);
  Flow RunRange(const Statement& range, const Datum& dot);
  Flow RunIteration(const Statement& range, const Datum& key, const Datum& element);
  void RunAction(const Pipeline& pipeline, const Datum& dot);
  void RunTemplate(const Statement& call, const Datum& dot);
  Datum& FindVariable(std::string_view name, const Site& site);
  Nesting Descend();
  Error Fault(const Site& site, std::string_view reason) const;

  // Pipelines, in evaluator_pipeline.cpp.
  Datum EvaluatePipeline(const Pipeline& pipeline, const Datum& dot);
  Datum EvaluateOperand(const Operand& operand, const Datum& dot, const Arguments& arguments,
                        const Site& command);
  Datum EvaluateFields(const Operand& operand, const Datum& start, const Datum& dot,
                       const Arguments& arguments);
  const Datum* ReadField(const Operand& operand, const Datum& receiver, std::string_view name,
                         Datum& scratch) const;
  Datum Call(const Callee& callee, const Datum& dot, const Arguments& arguments);
  Datum ShortCircuit(const Callee& callee, const Datum& dot, const Arguments& arguments);
  void CheckArgumentCount(const Callee& callee, size_t given) const;
  Datum EvaluateArgument(const Operand& operand, const Datum& dot, Parameter parameter);
  void Conform(Datum& argument, Parameter parameter, const Site& site) const;

  TemplateSet& set_;
  const Definition& definition_;
  std::string& out_;
  // Innermost last.
  std::vector<Variable> variables_;
};

}  // namespace quarx::tmpl
