// What the real helm and quarx make of a platform index with entries that cannot be loaded.
#include <algorithm>

#include "tests/support/platform.h"

namespace quarx {
namespace {

using ::testing::SizeIs;
using PlatformIndexTest = PlatformTest;

// The words of each warning, without what stands before "skipping", once each and sorted.
Strings Skipped(std::string_view err) {
  Strings warnings;
  for (const std::string& line : SplitLines(err)) {
    const size_t start = line.find("skipping loading invalid entry");
    if (start != std::string::npos) warnings.push_back(line.substr(start));
  }
  std::ranges::sort(warnings);
  warnings.erase(std::ranges::unique(warnings).begin(), warnings.end());
  return warnings;
}

TEST_F(PlatformIndexTest, SkipsTheEntriesThatHelmSkips) {
  REQUIRE_PEER("helm");
  files.Serve("/index.yaml", R"({apiVersion: v1, entries: {dorvane: [
    {apiVersion: v2, name: dorvane, version: 1.0.2, urls: [charts/dorvane-1.0.2.tgz]},
    {apiVersion: v2, name: dorvane, version: 0.9.0-beta.01, urls: [x.tgz]},
    {apiVersion: v2, name: dorvane, version: v1.1, urls: [charts/dorvane-1.1.0.tgz]},
    {apiVersion: v2, name: dorvane, version: abc, urls: [x.tgz]},
    {apiVersion: v2, name: dorvane, version: 1.0.0-01, urls: [x.tgz]},
    {apiVersion: v2, name: dorvane, version: '', urls: [x.tgz]},
    {apiVersion: v2, name: dorvane, urls: [x.tgz]}]}})");
  const ProgramResult listed = Quarx("dorvane list-versions --devel");
  ASSERT_THAT(listed, Succeeds());
  const Strings rows = SplitLines(listed.out);
  ASSERT_THAT(rows, SizeIs(3));
  EXPECT_THAT(rows[1], StartsWith("1.1.0 "));
  EXPECT_THAT(rows[2], StartsWith("1.0.2 "));
  const ProgramResult searched = Helm("search repo dorvane --versions --devel");
  ASSERT_THAT(searched, Succeeds());
  EXPECT_THAT(searched.out, HasSubstr("dorvane/dorvane\t1.0.2"));
  EXPECT_THAT(searched.out, HasSubstr("dorvane/dorvane\tv1.1"));
  EXPECT_THAT(Skipped(listed.err), SizeIs(4));
  EXPECT_EQ(Skipped(listed.err), Skipped(searched.err));
}

}  // namespace
}  // namespace quarx
