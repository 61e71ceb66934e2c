#include "lib/tmpl/limits.h"

#include "lib/data/value.h"

namespace quarx::tmpl {

void CheckTextSize(size_t size) {
  if (size > kMaxTextSize)
    throw Error("a template made a text of more than {} MiB", kMaxTextSize >> 20).With(LimitExceeded{});
}

void CheckTextSize(size_t count, size_t size_of_each) {
  size_t size = 0;
  CheckTextSize(__builtin_mul_overflow(count, size_of_each, &size) ? SIZE_MAX : size);
}

void CheckItemCount(size_t count) {
  if (count > kMaxItems)
    throw Error("a template made a value of more than {} items", kMaxItems).With(LimitExceeded{});
}

Nesting WalkBudget::Enter() {
  CheckItemCount(++visited_);
  return {depth_, data::kMaxDepth, "a template made a value that contains itself or is nested too deeply"};
}

}  // namespace quarx::tmpl
