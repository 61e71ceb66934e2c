#pragma once

#include <string_view>

#include "lib/cue/kind.h"

namespace quarx::cue {

// A type that needs no import. A limit is empty where there is none.
struct PredeclaredType {
  std::string_view name;
  Kinds kinds;
  std::string_view lowest;
  std::string_view highest;
};

const PredeclaredType* FindPredeclaredType(std::string_view name);

}  // namespace quarx::cue
