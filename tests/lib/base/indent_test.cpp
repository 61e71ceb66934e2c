/*
 * Checks that spaces go before each line, empty ones too, but not after a final line break, and
 * that a negative count adds none.
 */
#include "lib/base/indent.h"

#include "tests/support/matchers.h"

namespace quarx {
namespace {

TEST(PrependSpaces, IndentsEveryLineThatHasBegun) {
  EXPECT_EQ(PrependSpaces("a\nb", 2), "  a\n  b");
  EXPECT_EQ(PrependSpaces("a\n\nb\n", 2), "  a\n  \n  b\n");
  EXPECT_EQ(PrependSpaces("", 2), "");
  EXPECT_EQ(PrependSpaces("a\nb", -1), "a\nb");
}

}  // namespace
}  // namespace quarx
