/*
 * Turns too much text, too many items or too much work into errors that carry LimitExceeded. The
 * work allowance is one counter per thread, which the outermost WorkBudget sets up and clears and
 * Spend draws on.
 */
#include "lib/tmpl/limits.h"

#include <optional>

#include "lib/data/value.h"

namespace quarx::tmpl {
namespace {

// Data is made in hundreds of functions, none of which knows the template that it serves.
thread_local std::optional<size_t> work_left;

}  // namespace

void CheckTextSize(size_t size) {
  if (size > kMaxTextSize) {
    throw Error("a template made a text of more than {} MiB", kMaxTextSize >> 20).With(LimitExceeded{});
  }
}

void CheckTextSize(size_t count, size_t size_of_each) {
  size_t size = 0;
  // A product that overflows counts as the largest size and fails. Otherwise 2^40 times 2^30 would
  // wrap to 0 and pass.
  CheckTextSize(__builtin_mul_overflow(count, size_of_each, &size) ? SIZE_MAX : size);
}

void CheckItemCount(size_t count) {
  if (count > kMaxItems) {
    throw Error("a template made a value of more than {} items", kMaxItems).With(LimitExceeded{});
  }
}

WorkBudget::WorkBudget() : outermost_(!work_left) {
  // An inner budget leaves the counter alone, so nesting does not refill it.
  if (outermost_) work_left = kMaxWork;
}

WorkBudget::~WorkBudget() {
  if (outermost_) work_left.reset();
}

void WorkBudget::Spend(size_t bytes) {
  if (!work_left) return;
  // Compared before subtracting, since the unsigned rest would wrap around.
  if (bytes > *work_left) throw Error("a template takes too much work").With(LimitExceeded{});
  *work_left -= bytes;
}

Nesting WalkBudget::Enter() {
  constexpr size_t kVisitWork = 8;
  WorkBudget::Spend(kVisitWork);
  // Visits are never given back, unlike depth, so a part reached many times counts each time. The
  // Nesting returned refers to depth_, so this object must outlive it.
  CheckItemCount(++visited_);
  return {depth_, data::kMaxDepth, "a template made a value that contains itself or is nested too deeply"};
}

}  // namespace quarx::tmpl
