#pragma once

#include <string>
#include <vector>

#include "lib/tmpl/function.h"
#include "lib/tmpl/syntax.h"

namespace quarx::tmpl {

// The templates that `text` defines and, last, the text itself under `name`. They point into `functions`.
// Throws an error of the kind SyntaxFault.
std::vector<Definition> ParseTemplates(std::string name, std::string text, const Functions& functions);

}  // namespace quarx::tmpl
