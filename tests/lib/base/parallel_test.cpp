/*
 * Checks that a parallel loop runs its body once for each index and reports errors predictably.
 */
#include "lib/base/parallel.h"

#include "tests/support/matchers.h"

namespace quarx {
namespace {

TEST(Parallel, VisitsEveryIndexOnce) {
  for (const size_t count : {0, 1, 100}) {
    std::vector<int> visits(count);
    // Each call touches only its own element, so no lock is needed.
    ForEachInParallel(count, [&](size_t index) { ++visits[index]; });
    EXPECT_EQ(visits, std::vector<int>(count, 1));
  }
}

TEST(Parallel, ThrowsTheErrorOfTheLowestIndex) {
  // Many indices fail, in whatever order they run, yet the error must be the one of index 5.
  const auto fail_from_five = [](size_t index) {
    if (index >= 5) throw Error("index {}", index);
  };
  EXPECT_EQ(ErrorOf([&] { ForEachInParallel(100, fail_from_five); }), "index 5");
}

}  // namespace
}  // namespace quarx
