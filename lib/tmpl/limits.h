// Templates are outside input. These bounds turn a runaway one into an error.
#pragma once

#include <cstddef>

#include "lib/base/error.h"

namespace quarx::tmpl {

inline constexpr size_t kMaxTextSize = size_t{100} << 20;
inline constexpr size_t kMaxItems = size_t{4} << 20;
inline constexpr size_t kMaxWork = size_t{2} << 30;

// The kind of an error about a bound. It is passed on as it is, since the templates that it unwinds may be
// many.
struct LimitExceeded {};

// Each throws when a text or a list may not be that long.
void CheckTextSize(size_t size);
void CheckTextSize(size_t count, size_t size_of_each);
void CheckItemCount(size_t count);

// Bounds the time and the memory of all that templates do on this thread while it lives. One that is made
// within the life of another shares that one's allowance.
class WorkBudget {
 public:
  WorkBudget();
  ~WorkBudget();
  WorkBudget(const WorkBudget&) = delete;
  WorkBudget& operator=(const WorkBudget&) = delete;

  // Work is counted in the bytes that are made, or could be in that time. It is free without a budget.
  static void Spend(size_t bytes);

 private:
  bool outermost_;
};

// Counts one level of a recursion for as long as it lives.
class Nesting {
 public:
  Nesting(size_t& depth, size_t limit, const char* complaint) : depth_(depth) {
    if (depth_ >= limit) throw Error(complaint).With(LimitExceeded{});
    ++depth_;
  }
  ~Nesting() { --depth_; }
  Nesting(const Nesting&) = delete;
  Nesting& operator=(const Nesting&) = delete;

 private:
  size_t& depth_;
};

// Bounds a walk through data, which may contain itself, or the same part a vast number of times.
class WalkBudget {
 public:
  [[nodiscard]] Nesting Enter();

 private:
  size_t depth_ = 0;
  size_t visited_ = 0;
};

}  // namespace quarx::tmpl
