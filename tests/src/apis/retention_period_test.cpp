/*
 * Checks that ToDuration adds up signed terms of a number and a unit, and that it rejects
 * malformed or oversized text.
 */
#include "src/apis/dataprotection/v1alpha1/retention_period.h"

#include "tests/support/matchers.h"

namespace quarx::dataprotection::v1alpha1 {
namespace {

TEST(RetentionPeriod, AddsUpItsTerms) {
  // A year is 365 days and a month 30, so 1mo is 43200 minutes. The unit mo must be tried before
  // m, each term has its own sign (1440 - 120 = 1320), and 010 is decimal.
  const std::pair<const char*, int64_t> cases[] = {
      {"", 0},
      {" \t", 0},
      {" 7d ", 7 * 1440},
      {"1y1mo1d1h1m", 525600 + 43200 + 1440 + 60 + 1},
      {"1m1mo", 43201},
      {"2w", 20160},
      {"1d2d", 2880},
      {"-1d", -1440},
      {"1d-2h", 1320},
      {"292y", 153475200},
      {"010m", 10},
  };
  for (const auto& [period, minutes] : cases) {
    EXPECT_EQ(ToDuration(period), std::chrono::minutes(minutes)) << period;
  }
}

TEST(RetentionPeriod, RefusesMalformedText) {
  for (const char* period : {"30", "d", "1M", "1s", "1d 2h", "--1d", "+1d", "-", "1mon", "1.5d"}) {
    EXPECT_EQ(ErrorOf([&] { ToDuration(period); }), "invalid duration provided") << period;
  }
}

TEST(RetentionPeriod, RefusesWhatWouldOverflow) {
  // The bound matches a signed 64-bit count of nanoseconds, about 9223372036 seconds: 292 years
  // are 9208512000, and six months more make 9224064000. So the sum needs checking as well as each
  // product.
  for (const char* period : {"293y", "-293y", "292y6mo", "9223372036854775807y", "1h9223372036854775807m"}) {
    EXPECT_EQ(ErrorOf([&] { ToDuration(period); }), "invalid duration provided") << period;
  }
  // This number is one above the 64-bit maximum, so reading it already fails, with a different
  // message.
  EXPECT_THAT(ErrorOf([] { ToDuration("9223372036854775808m"); }), EndsWith("value out of range"));
}

}  // namespace
}  // namespace quarx::dataprotection::v1alpha1
