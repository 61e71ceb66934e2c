/*
 * Checks which texts pass as a cron schedule: five fields, a descriptor such as @daily, or either
 * of them behind a time zone.
 */
#include "src/util/cron.h"

#include "tests/support/matchers.h"

namespace quarx::util {
namespace {

TEST(Cron, AcceptsSchedules) {
  // Names of months and weekdays are read in any case, a step may follow a range or a single
  // number (5/10), and tabs or repeated spaces separate fields as one space does.
  for (const char* text : {"0 0 * * *", "59 23 31 12 6", "*/15 1-5,22 ? JAN-mar mon-Fri/2", "5/10\t* *  * *",
                           "@daily", "@every 1h30m", "TZ=UTC @hourly", "CRON_TZ=Europe/Berlin 30 4 * * *"}) {
    EXPECT_TRUE(IsCronExpression(text)) << text;
  }
}

TEST(Cron, RefusesAnythingElse) {
  // The numbers lie just outside their fields, so Sunday is 0 and not 7. A zone has to be a known
  // name with a schedule after it.
  for (const char* text : {"",
                           "* * * *",
                           "* * * * * *",
                           "60 * * * *",
                           "* 24 * * *",
                           "* * 0 * *",
                           "* * * 13 *",
                           "* * * * 7",
                           "5-1 * * * *",
                           "1-2-3 * * * *",
                           "-1 * * * *",
                           "*/0 * * * *",
                           "*/ * * * *",
                           "*/2/2 * * * *",
                           "mon * * * *",
                           "@often",
                           "@every",
                           "@every day",
                           "TZ=UTC",
                           "TZ=Nowhere/City * * * * *",
                           "TZ=UTC/5 * * * * *",
                           "TZ=../../../etc/localtime * * * * *"}) {
    EXPECT_FALSE(IsCronExpression(text)) << text;
  }
}

}  // namespace
}  // namespace quarx::util
