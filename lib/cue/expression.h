// Reading values out of the graph. Where a value is missing, in conflict or not concrete, these throw an
// Error of kind Failure.
#pragma once

#include <optional>
#include <vector>

#include "lib/cue/context.h"

namespace quarx::cue {

Error ErrorOf(const Problem& problem);

// The vertex that a reference, selector or index names, not yet evaluated; for any other expression a new
// one.
Vertex& Locate(Context& context, const Expr& expr, const Environment* environment);

// The evaluated vertex, or the default among its alternatives.
Vertex& Settle(Context& context, Vertex& vertex);
// The same, for a vertex that must be of one of these kinds.
Vertex& Settle(Context& context, Vertex& vertex, Kinds kinds);

// The elements of a settled list, or those fields of a settled struct that are data.
std::vector<Vertex*> DataMembers(const Vertex& vertex);

Datum Concrete(Context& context, Vertex& vertex);
std::optional<Datum> TryConcrete(Context& context, Vertex& vertex);
Datum Compute(Context& context, const Expr& expr, const Environment* environment);

// The name that the key of a dynamic field gives.
Label ComputeLabel(Context& context, const Expr& key, const Environment* environment);
// The rule that a bound or a validator stands for.
Rule ComputeRule(Context& context, const Expr& expr, const Environment* environment);

// Runs the clauses of a comprehension, and gives its struct once for every time that they yield. Any other
// expression yields itself.
std::vector<Conjunct> Comprehend(Context& context, const Conjunct& comprehension);

}  // namespace quarx::cue
