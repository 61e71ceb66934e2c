// Which fields a closed struct allows.
//
// Every conjunct carries its place in a tree of closures, which records the definitions and embeddings that
// it was reached through, and hands it on to its fields. A closing node allows the fields declared beneath
// it and, when it is embedded, those of the struct that embeds it.
#pragma once

#include <vector>

#include "lib/cue/vertex.h"

namespace quarx::cue {

class Context;

struct Closure {
  enum class Type : uint8_t {
    kDefinition,  // Closes at every depth.
    kCloseCall,   // Closes `vertex` alone.
    kHost,        // A struct literal with embeddings or comprehensions.
    kEmbedding,   // One of those, directly beneath its host.
  };

  Type type;
  const Closure* outer;
  const Vertex* vertex = nullptr;
};

// The conjuncts of `target`, with their closures moved beneath `base`.
std::vector<Conjunct> ConjunctsBeneath(Context& context, const Vertex& target, const Closure* base);

// The closures of the struct literals that were unified into one vertex.
struct Literals {
  std::vector<const Closure*> all;
  // Of those that end in "...".
  std::vector<const Closure*> open;
};

void MarkForbiddenFields(Context& context, Vertex& vertex, const Literals& literals);

}  // namespace quarx::cue
