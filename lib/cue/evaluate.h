#pragma once

#include "lib/cue/context.h"

namespace quarx::cue {

// Gives a vertex its constraint and members, its alternatives, or its problem. It does nothing to one that
// has them, or that is being evaluated further up the stack. Only an Exhausted error is thrown.
void Evaluate(Context& context, Vertex& vertex);

}  // namespace quarx::cue
