/*
 * Pins the text forms of durations, ages and times by comparing whole strings. A duration is
 * parsed and written back in one expression, so each row covers both directions, while times are
 * also compared as instants. Bad input must throw, and ErrorOf turns the error into its message.
 */
#include "lib/base/time.h"

#include "tests/support/matchers.h"

namespace quarx {
namespace {

using namespace std::chrono_literals;

TEST(Duration, ReadsAndWrites) {
  // The right side is the written form, not an echo: 90m comes back with its zero seconds as
  // 1h30m0s.
  const std::pair<const char*, const char*> kCases[] = {{"0", "0s"},        {"90m", "1h30m0s"},
                                                        {"-1.5s", "-1.5s"}, {".3ms", "300µs"},
                                                        {"1m10s", "1m10s"}, {"100ns", "100ns"}};
  for (const auto& [in, out] : kCases) EXPECT_EQ(FormatDuration(ParseDuration(in)), out);
  EXPECT_EQ(ErrorOf([] { ParseDuration("5"); }), "time: missing unit in duration \"5\"");
  EXPECT_EQ(ErrorOf([] { ParseDuration("1d"); }), "time: unknown unit \"d\" in duration \"1d\"");
  // 3000000h is about 342 years, beyond the 292 that a signed 64-bit count of nanoseconds holds.
  for (const char* text : {"", "s", ".s", "3000000h"}) {
    EXPECT_THAT(ErrorOf([&] { ParseDuration(text); }), StartsWith("time: invalid duration")) << text;
  }
}

TEST(Duration, Ages) {
  // A year counts as 365 days here, so 735 days give 2y5d.
  const std::pair<std::chrono::seconds, const char*> kCases[] = {
      {-5s, "<invalid>"}, {119s, "119s"}, {310s, "5m10s"}, {179min, "179m"},   {190min, "3h10m"},
      {47h, "47h"},       {52h, "2d4h"},  {2400h, "100d"}, {24h * 735, "2y5d"}};
  for (const auto& [age, text] : kCases) EXPECT_EQ(HumanDuration(age), text);
  // Past 292 years, where Go's durations end, the age stays there.
  for (const int years : {292, 293, 2025}) EXPECT_EQ(HumanDuration(24h * 365 * years), "292y") << years;
}

TEST(Time, FollowsLayouts) {
  const Time time = ParseTime("2024-02-29T23:04:05.25+08:00");
  EXPECT_EQ(FormatTime(time), "2024-02-29T15:04:05Z");
  EXPECT_EQ(FormatTime(time, kRfc3339Nano), "2024-02-29T15:04:05.25Z");
  EXPECT_EQ(FormatTime(time, "Mon Jan _2 3:04PM 06 MST-0700", {-330min, "X"}), "Thu Feb 29 9:34AM 24 X-0530");
  // This layout has no fraction, so the result is 250ms earlier than the time above.
  EXPECT_EQ(ParseTime("Feb 29,2024 23:04:05 UTC+0800", "Jan 02,2006 15:04:05 UTC-0700"), time - 250ms);
  EXPECT_EQ(FormatTime(ParseTime("0001-01-01T00:00:00Z")), "0001-01-01T00:00:00Z");
  for (const char* text :
       {"", "2023-02-29T00:00:00Z", "2024-01-01T24:00:00Z", "2024-01-01T00:00:00", "2024-1-01T00:00:00Z"}) {
    EXPECT_THAT(ErrorOf([&] { ParseTime(text); }), StartsWith("parsing time")) << text;
  }
}

}  // namespace
}  // namespace quarx
