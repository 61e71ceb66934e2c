/*
 * Packs and unpacks strings in memory, checking that content survives, that the size limit is
 * exact and that each kind of damage has its own error.
 */
#include "lib/archive/gzip.h"

#include "lib/base/encoding.h"
#include "tests/support/matchers.h"

namespace quarx::archive {
namespace {

TEST(Gzip, ReadsBackWhatItWrote) {
  for (const std::string& content : {std::string(), std::string("text"), RandomBytes(200'000)}) {
    EXPECT_EQ(Gunzip(Gzip(content), content.size()), content);
  }
  // Gzip members set end to end unpack as one content.
  EXPECT_EQ(Gunzip(Gzip("one ") + Gzip("two"), 100), "one two");
}

TEST(Gzip, RefusesDamageAndBombs) {
  std::string packed = Gzip(std::string(1'000'000, 'a'));
  EXPECT_THAT(ErrorOf([&] { Gunzip(packed, 999'999); }), HasSubstr("larger than 999999 bytes"));
  EXPECT_EQ(ErrorOf([&] { Gunzip(packed.substr(0, 100), SIZE_MAX); }), "gzip: unexpected EOF");
  EXPECT_EQ(ErrorOf([] { Gunzip("plain", 100); }), "gzip: invalid header");
  // The last eight bytes are the checksum and then the length, so this flips a bit of the
  // checksum.
  packed[packed.size() - 6] ^= 1;
  EXPECT_EQ(ErrorOf([&] { Gunzip(packed, SIZE_MAX); }), "gzip: incorrect data check");
}

}  // namespace
}  // namespace quarx::archive
