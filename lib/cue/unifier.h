#pragma once

#include <optional>
#include <span>

#include "lib/cue/context.h"

namespace quarx::cue {

// A disjunction for which no term has been chosen.
struct Fork {
  // `a | b`, or a call of `or`.
  const Expr* expr;
  size_t terms;
};

// Unifies the conjuncts of a fresh vertex, one level deep. Of the disjunctions, in the order in which it
// meets them, it takes the terms that `choices` name. When the choices run out it stops, and gives the next.
std::optional<Fork> Unify(Context& context, Vertex& vertex, std::span<const size_t> choices);

}  // namespace quarx::cue
