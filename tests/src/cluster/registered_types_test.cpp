/*
 * Checks the records of added cluster types and the chart archives cached with them.
 * PatchNewClusterType and RegisterClusterChart add to both, ClearCharts removes from both, and the
 * tests read the result with ReadConfigs and GetChartCacheFiles.
 */
#include "src/cluster/registered_types.h"

#include <sstream>

#include "src/cluster/register.h"
#include "tests/support/program.h"

namespace quarx::cluster {
namespace {

using ::testing::Field;
using ::testing::Optional;

class RegisteredTypesTest : public ProgramTest {
 protected:
  // Points the program at the test's own directory before the first record is read or written, so
  // the files that Write puts there are the ones it finds.
  RegisteredTypesTest() { SetEnv("QUARX_HOME", HomePath()); }
  ~RegisteredTypesTest() override { SetEnv("QUARX_HOME", ""); }
};

TEST_F(RegisteredTypesTest, ClearingRemovesTheRecordsOwnArchiveWithItsLastUser) {
  PatchNewClusterType({.name = "mysql", .chartName = "mine.tgz"}, "bytes");
  PatchNewClusterType({.name = "a", .chartName = "shared.tgz"}, "bytes");
  PatchNewClusterType({.name = "b", .chartName = "shared.tgz"}, std::nullopt);

  // The record a goes, but its archive stays because b still uses it. The types without a record
  // are ignored.
  for (const char* type : {"mysql", "a", "redis", "unknown"}) ClearCharts(type);
  EXPECT_THAT(ReadConfigs(), ElementsAre(Field(&TypeInstance::name, "b")));
  EXPECT_THAT(GetChartCacheFiles(), Optional(ElementsAre("shared.tgz")));
  ClearCharts("b");
  EXPECT_THAT(GetChartCacheFiles(), Optional(IsEmpty()));
}

TEST_F(RegisteredTypesTest, ClearingStaysWithinTheCache) {
  const std::string outside = Write("precious", "");
  Write("charts/kept.tgz", "");
  // The first chartName leads out of the cache to the file written above. Both records are
  // dropped, while that file and kept.tgz remain.
  Write("cluster_types", "[{name: up, chartName: ../precious}, {name: all, chartName: ''}]");
  ClearCharts("up");
  ClearCharts("all");
  EXPECT_THAT(ReadConfigs(), IsEmpty());
  EXPECT_TRUE(FileExists(outside));
  EXPECT_THAT(GetChartCacheFiles(), Optional(ElementsAre("kept.tgz")));
}

TEST_F(RegisteredTypesTest, AnAddOnsChartThatFailsTakesTheEarlierOneWithIt) {
  PatchNewClusterType({.name = "db", .chartName = "db-1.tgz"}, "bytes");
  std::ostringstream out;
  // The file is no archive, so registration fails. By then the earlier record and db-1.tgz are
  // gone, and db-2.tgz does not stay in the cache either.
  EXPECT_THAT(ErrorOf([&] { RegisterClusterChart(out, Write("db-2.tgz", "plain text"), "db", "", ""); }),
              HasSubstr("does not appear to be a valid chart file"));
  EXPECT_THAT(ReadConfigs(), IsEmpty());
  EXPECT_THAT(GetChartCacheFiles(), Optional(IsEmpty()));
}

}  // namespace
}  // namespace quarx::cluster
