/*
 * Turns places in a template's source into lines and columns, and tells whether a definition has
 * any content.
 */
#include "lib/tmpl/syntax.h"

#include <algorithm>

#include <fmt/core.h>

namespace quarx::tmpl {

size_t Source::Line(const char* place) const { return 1 + std::count(text.data(), place, '\n'); }

std::string Source::Location(const char* place) const {
  const std::string_view before(text.data(), place);
  const size_t line_end = before.rfind('\n');
  // For the `x` in "a\n{{x", four bytes precede it and the line break is at 1, so the column is 2.
  const size_t column = line_end == std::string_view::npos ? before.size() : before.size() - line_end - 1;
  return fmt::format("{}:{}:{}", name, Line(place), column);
}

bool Definition::IsBlank() const {
  return std::ranges::all_of(body, [](const Statement& statement) {
    return statement.form == Statement::Form::kText && Trim(statement.text).empty();
  });
}

}  // namespace quarx::tmpl
