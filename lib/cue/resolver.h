#pragma once

#include "lib/cue/parser.h"

namespace quarx::cue {

// Replaces every identifier of the file with what it stands for: a reference, a predeclared type or
// constant, or a builtin. Throws on a name that nothing declares and on a call that cannot be made.
//
// A scope is opened by a struct literal, the value of a pattern, a for or let clause, and an alias; the
// evaluator makes one Environment for each of them.
void Resolve(const File& file, Source& source);

}  // namespace quarx::cue
