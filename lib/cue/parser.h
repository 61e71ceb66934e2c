#pragma once

#include <vector>

#include "lib/cue/syntax.h"

namespace quarx::cue {

struct File {
  std::vector<Import> imports;
  // The declarations, as a struct literal.
  Expr* body = nullptr;
};

// Throws at the first syntax error.
File Parse(Source& source);

}  // namespace quarx::cue
