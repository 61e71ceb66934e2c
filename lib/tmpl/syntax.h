// The syntax tree of a template. Its names and texts are views into the Source that it was parsed from.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lib/tmpl/datum.h"

namespace quarx::tmpl {

struct Function;
struct Pipeline;

struct Source {
  std::string name;
  std::string text;

  // Of a place inside `text`: its line, from 1, and "name:line:column", where the column counts from 0.
  size_t Line(const char* place) const;
  std::string Location(const char* place) const;
};

// One word of a command: `.a.b`, `$x.a`, `"text"`, `upper` or `(f x).a`.
struct Operand {
  enum class Term : uint8_t { kDot, kVariable, kConstant, kFunction, kPipeline };

  Term term = Term::kDot;
  std::string_view text;
  // Of the variable or function.
  std::string_view name;
  // The chain that follows the term.
  std::vector<std::string_view> fields;
  Datum constant;
  const Function* function = nullptr;
  std::unique_ptr<Pipeline> pipeline;
};

struct Command {
  std::string_view text;
  // Never empty.
  std::vector<Operand> operands;
};

struct Pipeline {
  std::string_view text;
  // Those before ":=" or "=".
  std::vector<std::string_view> variables;
  bool assigns = false;
  std::vector<Command> commands;
};

struct Statement;
using Block = std::vector<Statement>;

struct Statement {
  enum class Form : uint8_t { kText, kAction, kIf, kWith, kRange, kTemplate, kBreak, kContinue };

  Form form = Form::kText;
  // The text to copy, or the quoted name of the template to call.
  std::string_view text;
  Pipeline pipeline;
  Block body;
  Block otherwise;
};

// A named template: a whole file, or a `define` or `block` in it.
struct Definition {
  std::shared_ptr<const Source> source;
  std::string name;
  Block body;

  // Whether it holds nothing but white space. Such a one never replaces another of its name.
  bool IsBlank() const;
};

}  // namespace quarx::tmpl
