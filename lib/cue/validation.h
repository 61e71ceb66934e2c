// Evaluating a value in depth to find its problems.
#pragma once

#include "lib/cue/context.h"

namespace quarx::cue {

// Null when the data in the vertex holds no conflict.
const Problem* FirstConflict(Context& context, Vertex& vertex);

// Throws an error with a line for every problem that the check looks for.
void Validate(Context& context, Vertex& vertex, Check check);

// An error with a line for the problem, and for each of its causes.
Error Explain(const Problem& problem);

}  // namespace quarx::cue
