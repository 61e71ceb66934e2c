#include "lib/tmpl/template_set.h"

#include <ranges>

#include "lib/base/format.h"
#include "lib/tmpl/evaluator.h"
#include "lib/tmpl/functions/library.h"
#include "lib/tmpl/parser.h"

namespace quarx::tmpl {

TemplateSet::TemplateSet(MissingKey missing_key) : missing_key_(missing_key) {
  AddLanguageFunctions(functions_);
}

void TemplateSet::Parse(std::string name, std::string text) {
  for (Definition& parsed : ParseTemplates(std::move(name), std::move(text), functions_)) {
    if (parsed.IsBlank() && by_name_.contains(parsed.name)) continue;
    const Definition& kept = definitions_.emplace_back(std::move(parsed));
    by_name_[kept.name] = &kept;
  }
}

const Definition* TemplateSet::Find(std::string_view name) const {
  for (const Definition* definition : std::views::reverse(temporary_)) {
    if (definition->name == name) return definition;
  }
  const auto found = by_name_.find(name);
  return found == by_name_.end() ? nullptr : found->second;
}

void TemplateSet::Execute(std::string_view name, const Datum& data, std::string& out) {
  const Definition* definition = Find(name);
  if (definition == nullptr) {
    throw Error("template: no template {} associated with template \"gotpl\"", Quote(name));
  }
  Evaluator::Run(*this, *definition, data, out);
}

void TemplateSet::ExecuteText(std::string_view name, const std::string& text, const Datum& data,
                              std::string& out) {
  if (!Contains(text, "{{")) {
    out += text;
    return;
  }
  std::vector<Definition>& parsed = parsed_texts_[text];
  if (parsed.empty()) parsed = ParseTemplates(std::string(name), text, functions_);

  struct Restore {
    std::vector<const Definition*>& definitions;
    size_t size;
    ~Restore() { definitions.resize(size); }
  } const restore{temporary_, temporary_.size()};
  for (const Definition& definition : std::span(parsed).first(parsed.size() - 1)) {
    if (!definition.IsBlank() || Find(definition.name) == nullptr) temporary_.push_back(&definition);
  }
  Evaluator::Run(*this, parsed.back(), data, out);
}

}  // namespace quarx::tmpl
