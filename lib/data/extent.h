// Bounds for the inputs that can ask for copies of their own parts, which is how a few lines grow without
// end.
#pragma once

#include "lib/data/value.h"

namespace quarx::data {

// The weight that all the copies made for one input may have.
inline constexpr size_t kCopyBudget = size_t{100} << 20;

struct Extent {
  // Roughly the bytes of memory.
  size_t weight = 0;
  // The levels of nesting.
  size_t height = 0;
};

Extent Measure(const Value& value);

}  // namespace quarx::data
