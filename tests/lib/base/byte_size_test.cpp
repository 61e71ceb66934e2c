/*
 * Checks sizes in both directions: text with an optional unit is read into bytes, and bytes are
 * shown as short decimal text. Bad input must give the exact message.
 */
#include "lib/base/byte_size.h"

#include "tests/support/matchers.h"

namespace quarx {
namespace {

TEST(ByteSize, ReadsDecimalAndBinaryUnits) {
  // Units with an "i" count in powers of 1024, so "1.5Gi" is 1.5 × 2^30, and the others in powers
  // of 1000. A fraction of a byte is cut off: "1.9" gives 1.
  const std::pair<std::string_view, uint64_t> cases[] = {
      {"0", 0},
      {"1,024", 1024},
      {"7 B", 7},
      {"2k", 2000},
      {"1.5 MB ", 1'500'000},
      {"1.5Gi", 1'610'612'736},
      {"1KiB", 1024},
      {"1.9", 1},
      {"15EiB", 15ULL << 60},
  };
  for (const auto& [text, bytes] : cases) EXPECT_EQ(ParseByteSize(text), bytes) << text;
}

TEST(ByteSize, RefusesWhatIsNoSize) {
  // "16EiB" is 2^64, one more than 64 bits hold.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"12 Apples", "unhandled size name: apples"},
      {"1ib", "unhandled size name: ib"},
      {"1kbb", "unhandled size name: kbb"},
      {"16EiB", "too large: 16EiB"},
      {"1.2.3", R"(strconv.ParseFloat: parsing "1.2.3": invalid syntax)"},
      {"-1", R"(strconv.ParseFloat: parsing "": invalid syntax)"},
  };
  for (const auto& [text, message] : cases) EXPECT_EQ(ErrorOf([&] { ParseByteSize(text); }), message);
}

TEST(ByteSize, ShowsADecimalOnlyBelowTenUnits) {
  // The choice follows rounding: 9960 is 9.96 kB, which rounds to 10 and so loses its decimal.
  const std::pair<uint64_t, std::string_view> cases[] = {
      {0, "0 B"},       {9, "9 B"},      {999, "999 B"},        {1000, "1.0 kB"},
      {1250, "1.3 kB"}, {9960, "10 kB"}, {83'000'000, "83 MB"}, {UINT64_MAX, "18 EB"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(FormatByteSize(bytes), text);
}

}  // namespace
}  // namespace quarx
