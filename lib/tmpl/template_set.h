// Named templates that can call each other. Each is parsed once, however often it runs.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "lib/tmpl/function.h"
#include "lib/tmpl/syntax.h"
#include "lib/tmpl/template.h"

namespace quarx::tmpl {

// The kind of an error that arose while a template ran.
struct ExecutionFault {
  // "name:line:column".
  std::string location;
};

// Not for use by several threads at once.
class TemplateSet {
 public:
  // It starts with the language's own functions.
  explicit TemplateSet(MissingKey missing_key);
  TemplateSet(const TemplateSet&) = delete;
  TemplateSet& operator=(const TemplateSet&) = delete;

  // A function must be added before a template that names it is parsed. It may execute templates of this set.
  Functions& functions() { return functions_; }

  // Adds `text` under `name`, and the templates that it defines. Of two with the same name the later counts,
  // unless it is blank.
  void Parse(std::string name, std::string text);

  // Appends to `out`, which keeps what was produced before a failure.
  void Execute(std::string_view name, const Datum& data, std::string& out);

  // Executes a text that is not part of the set, calling it `name` in errors. What it defines counts, before
  // the set's own templates, only while it runs.
  void ExecuteText(std::string_view name, const std::string& text, const Datum& data, std::string& out);

 private:
  friend class Evaluator;

  const Definition* Find(std::string_view name) const;

  MissingKey missing_key_;
  Functions functions_;
  std::deque<Definition> definitions_;
  std::unordered_map<std::string_view, const Definition*> by_name_;
  // What ExecuteText has parsed, and what the texts that it is running define, innermost last.
  std::unordered_map<std::string, std::vector<Definition>> parsed_texts_;
  std::vector<const Definition*> temporary_;
  // How deeply blocks and pipelines are nested at present, across all the templates that are running.
  size_t depth_ = 0;
};

}  // namespace quarx::tmpl
