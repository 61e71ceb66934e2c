/*
 * Wraps a TemplateSet around one named text: the constructor registers the functions and parses,
 * and both Execute methods convert the value and run the set under that name.
 */
#include "lib/tmpl/template.h"

#include "lib/tmpl/convert.h"
#include "lib/tmpl/functions/library.h"
#include "lib/tmpl/template_set.h"

namespace quarx::tmpl {

Template::Template(std::string_view name, std::string_view text, const Options& options)
    : name_(name), set_(std::make_shared<TemplateSet>(options.missing_key)) {
  if (options.library == Library::kCommon) AddCommonFunctions(set_->functions());
  for (const auto& entry : options.functions) {
    // The lambda holds its own copy of the function, so `options` need not outlive the
    // constructor.
    set_->functions().Add(entry.first, [function = entry.second](Rest<> arguments) {
      std::vector<Value> values;
      for (const Datum& argument : arguments) values.push_back(ToValue(argument));
      return FromValue(function(values));
    });
  }
  // Comes after the functions, since parsing fails on a name that is not registered.
  set_->Parse(name_, std::string(text));
}

std::string Template::Execute(const Value& data) const {
  std::string text;
  set_->Execute(name_, FromValue(data), text);
  return text;
}

void Template::Execute(std::ostream& out, const Value& data) const {
  std::string text;
  try {
    set_->Execute(name_, FromValue(data), text);
  } catch (const Error&) {
    out << text;
    throw;
  }
  out << text;
}

}  // namespace quarx::tmpl
