// The double-brace template language of Go, for filling one text with a JSON document.
//
// This is all that a printer or a help text needs. Sets of templates that call each other and work on shared,
// typed data (charts) use lib/tmpl/template_set.h.
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "lib/base/strings.h"
#include "lib/data/value.h"

namespace quarx::tmpl {

// What reading a key that a map lacks gives: "<no value>", nil, or an error.
enum class MissingKey { kDefault, kZero, kError };

// Which functions there are besides the language's own (and, index, printf, ...).
enum class Library { kNone, kCommon };

struct Options {
  MissingKey missing_key = MissingKey::kDefault;
  Library library = Library::kNone;
  // Further functions by name. They check their own arguments and fail by throwing an Error.
  Map<std::function<Value(std::span<const Value>)>> functions;
};

class TemplateSet;

// Not for use by several threads at once.
class Template {
 public:
  // Throws "template: <name>:<line>: <fault>".
  Template(std::string_view name, std::string_view text, const Options& options = {});

  // Throws "template: <name>:<line>:<column>: executing ...".
  std::string Execute(const Value& data) const;

  // What was produced before a failure is written all the same.
  void Execute(std::ostream& out, const Value& data) const;

 private:
  std::string name_;
  std::shared_ptr<TemplateSet> set_;
};

}  // namespace quarx::tmpl
