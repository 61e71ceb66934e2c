/*
 * Checks line diffs as exact text and character diffs as lists of pieces, with a large random case
 * for which only the rebuilt texts are compared.
 */
#include "lib/data/diff.h"

#include <random>

#include "tests/support/matchers.h"

namespace quarx::data {
namespace {

TEST(UnifiedDiff, GroupsNearChangesIntoHunks) {
  // With one line of context, the two lines b and c between changes keep them in one hunk, while
  // the three lines d, e and f split them.
  EXPECT_EQ(UnifiedDiff("a\nb\nc\nd\ne\nf\ng\nh\n", "A\nb\nc\nx\nd\ne\nf\nh\n", {"old", "new", 1}),
            "--- old\n+++ new\n@@ -1,4 +1,5 @@\n-a\n+A\n b\n c\n+x\n d\n@@ -6,3 +7,2 @@\n f\n-g\n h\n");
  // A final newline leaves an empty last line, so "a\n" counts as two.
  EXPECT_EQ(UnifiedDiff("", "a\n", {.to = "new"}), "--- \n+++ new\n@@ -1 +1,2 @@\n+a\n \n");
  EXPECT_EQ(UnifiedDiff("a", "a\n", {.context = 0}), "@@ -1,0 +2 @@\n+\n");
  EXPECT_EQ(UnifiedDiff("a", "b"), "@@ -1 +1 @@\n-a\n+b\n");
  EXPECT_EQ(UnifiedDiff("a\n", "a\n", {"old", "new"}), "");
}

TEST(DiffCharacters, KeepsCharactersWhole) {
  // é and è share their first UTF-8 byte, so a comparison by bytes would cut them apart.
  EXPECT_THAT(DiffCharacters("café: 1", "cafè: 10"),
              ElementsAre(DiffPiece{Change::kEqual, "caf"}, DiffPiece{Change::kDeleted, "é"},
                          DiffPiece{Change::kInserted, "è"}, DiffPiece{Change::kEqual, ": 1"},
                          DiffPiece{Change::kInserted, "0"}));
  EXPECT_THAT(DiffCharacters("", ""), IsEmpty());
}

// So many differences that the search has to give up the shortest answer.
TEST(DiffCharacters, RebuildsUnrelatedTexts) {
  // The default seed gives the same texts on each run.
  std::minstd_rand random;
  std::string before(4000, ' ');
  std::string after(3000, ' ');
  for (std::string* text : {&before, &after}) {
    for (char& c : *text) c = static_cast<char>('a' + random() % 26);
  }
  std::string left;
  std::string right;
  for (const DiffPiece& piece : DiffCharacters(before, after)) {
    if (piece.change != Change::kInserted) left += piece.text;
    if (piece.change != Change::kDeleted) right += piece.text;
  }
  EXPECT_EQ(left, before);
  EXPECT_EQ(right, after);
}

}  // namespace
}  // namespace quarx::data
