/*
 * Serves chart repositories and runs the quarx program against them to check how chart versions
 * are listed, compared, installed and upgraded. Each test first sets up the repository index and
 * then reads the program's output or error text. Entries with invalid metadata must lead to
 * warnings and be passed over, while the valid ones stay usable. A comparison takes its data from
 * the charts, so it works with two named versions and no platform, but with one named version it
 * needs an installed one for the other side.
 */
#include "tests/support/charts.h"
#include "tests/support/platform.h"

namespace quarx {
namespace {

using ::testing::AllOf;
using VersionsTest = PlatformTest;

// The doubled braces come out of fmt as single ones, so just the plain {} is filled: the kind
// "olds.dorvane.io" gives "metadata: {name: olds.dorvane.io}". Two charts with different arguments
// therefore differ in one definition name and one value of a ConfigMap.
TestChart ChartWith(std::string version, std::string_view kind, std::string_view level) {
  return {"dorvane",
          std::move(version),
          {{"crds/kind.yaml",
            fmt::format("{{apiVersion: apiextensions.k8s.io/v1, kind: CustomResourceDefinition, "
                        "metadata: {{name: {}}}}}",
                        kind)},
           {"templates/map.yaml",
            fmt::format("{{apiVersion: v1, kind: ConfigMap, metadata: {{name: m}}, data: {{level: {}}}}}",
                        level)}}};
}

TEST_F(VersionsTest, AreListedNewestFirst) {
  // 0.10.0 must come above 0.9.0, which an order by text would reverse. It is served with and
  // without a leading "v" and must be listed once, and the chart "other" must not appear.
  ServeCharts(files, {{"dorvane", "0.9.0"},
                      {"dorvane", "1.0.0-beta.3"},
                      {"dorvane", "0.10.0"},
                      {"dorvane", "v0.10.0"},
                      {"other", "3.0.0"}});
  // The link of a version is this value followed by "/tag/v" and the version, so a short word
  // keeps the expected tables short.
  env["QUARX_RELEASE_NOTES_URL"] = "notes";
  // A limit of 0 cuts nothing off, and without --devel the beta is left out.
  EXPECT_EQ(Squeezed(Quarx("dorvane list-versions --limit 0").out),
            "VERSION RELEASE-NOTES\n0.10.0 notes/tag/v0.10.0\n0.9.0 notes/tag/v0.9.0\n");
  EXPECT_EQ(Squeezed(Quarx("dorvane ls-versions --devel --limit 1").out),
            "VERSION RELEASE-NOTES\n1.0.0-beta.3 notes/tag/v1.0.0-beta.3\n");
  EXPECT_THAT(Quarx("dorvane list-versions --limit -1"), Fails("limit should be greater than or equal to 0"));
  // Completion offers the beta although --devel is not given.
  EXPECT_THAT(Quarx("__complete dorvane compare 0.9.0 ''"), Succeeds("1.0.0-beta.3\n"));
}

// Each command names every entry that it leaves out once, and goes on with the others.
TEST_F(VersionsTest, AnEntryThatHelmWouldNotLoadIsSkippedWithAWarning) {
  // Each valid entry ends in a comma and a space, so the text can stand directly before the
  // invalid entries in the list.
  std::string entries;
  for (const char* version : {"1.0.2", "1.1.0"}) {
    entries += fmt::format("{{name: dorvane, version: {0}, urls: [charts/dorvane-{0}.tgz]}}, ", version);
  }
  // Leading zeros in numeric pre-release parts, as in "beta.01" and "-01", break the rules of
  // semantic versioning. The entries 8.0.0 and 5.0.0 point at the 1.1.0 archive that the upgrade
  // below installs, so it is their name and type that rule them out and not a missing download.
  files.Serve("/index.yaml",
              fmt::format("{{apiVersion: v1, entries: {{dorvane: [{}{}]}}}}", entries,
                          "{name: dorvane, version: 0.9.0-beta.01}, {name: dorvane, version: abc}, "
                          "{name: dorvane, version: 1.0.0-01}, {name: dorvane, version: ''}, "
                          "{name: dorvane, urls: [charts/none.tgz]}, null, "
                          "{name: a/dorvane, version: 8.0.0, urls: [charts/dorvane-1.1.0.tgz]}, "
                          "{name: dorvane, type: bogus, version: 5.0.0, urls: [charts/dorvane-1.1.0.tgz]}"));
  env["QUARX_RELEASE_NOTES_URL"] = "notes";
  // The path of the cached index depends on the home of the test, so it is replaced by INDEX
  // before lines are compared.
  const auto warnings = [&](const ProgramResult& result) {
    Strings lines;
    for (const std::string& line : SplitLines(result.err)) {
      if (Contains(line, "skipping")) {
        lines.push_back(ReplaceAll(line, HomePath(".cache/helm/repository/dorvane-index.yaml"), "INDEX"));
      }
    }
    return lines;
  };
  constexpr char kSkipped[] = "Warning: skipping loading invalid entry for chart \"dorvane\" ";
  // The version is quoted twice in one message, hence the numbered placeholders: "abc" appears
  // after the prefix and again after "chart.metadata.version".
  const auto invalid = [&](std::string_view version) {
    return fmt::format("{0}\"{1}\" from INDEX: validation: chart.metadata.version \"{1}\" is invalid",
                       kSkipped, version);
  };
  // Expected twice below, once for the entry with an empty version and once for the one without
  // any.
  const std::string missing =
      fmt::format("{}\"\" from INDEX: validation: chart.metadata.version is required", kSkipped);
  // From the last entry, as Helm warns.
  const auto all_named = ElementsAre(
      kSkipped +
          std::string("\"5.0.0\" from INDEX: validation: chart.metadata.type must be application or library"),
      kSkipped +
          std::string("\"8.0.0\" from INDEX: validation: chart.metadata.name \"a/dorvane\" is invalid"),
      "Warning: skipping loading invalid entry for chart \"dorvane\" from INDEX: empty entry", missing,
      missing, invalid("1.0.0-01"), invalid("abc"), invalid("0.9.0-beta.01"));

  const ProgramResult listed = Quarx("dorvane list-versions --devel");
  EXPECT_EQ(Squeezed(listed.out), "VERSION RELEASE-NOTES\n1.1.0 notes/tag/v1.1.0\n1.0.2 notes/tag/v1.0.2\n");
  EXPECT_THAT(warnings(listed), all_named);
  const ProgramResult compared = Quarx("dorvane compare 1.0.2 1.1.0");
  EXPECT_THAT(compared, Succeeds());
  EXPECT_THAT(warnings(compared), all_named);
  const ProgramResult installed = Quarx("dorvane install --force --version 1.0.2");
  EXPECT_THAT(installed, Succeeds("Dorvane 1.0.2 installed"));
  EXPECT_THAT(warnings(installed), all_named);
  const ProgramResult upgraded = Quarx("dorvane upgrade --version 1.1.0 --auto-approve");
  EXPECT_THAT(upgraded, Succeeds("SUCCESSFULLY"));
  EXPECT_THAT(warnings(upgraded), all_named);
  // The index does name 8.0.0, but a skipped entry counts as not there.
  EXPECT_THAT(Quarx("dorvane upgrade --version 8.0.0 --auto-approve"), Fails("version 8.0.0 does not exist"));
}

TEST_F(VersionsTest, AreComparedWithoutTheCluster) {
  ServeCharts(files,
              {ChartWith("1.0.0", "olds.dorvane.io", "low"), ChartWith("1.1.0", "news.dorvane.io", "high")});
  EXPECT_EQ(Squeezed(Quarx("dorvane compare 1.0.0 1.1.0").out),
            "CUSTOMRESOURCEDEFINITION MODE\nolds.dorvane.io Removed\nnews.dorvane.io Added\n\n");
  EXPECT_THAT(Quarx("dorvane compare 1.0.0 1.1.0 --details"),
              AllOf(Succeeds("-  level: low"), Succeeds("+  level: high")));
  // Checked after both comparisons, so neither the table nor --details may ask the cluster for
  // anything.
  EXPECT_THAT(server.Requests(), IsEmpty());
}

TEST_F(VersionsTest, ComparingNeedsTwoThatExistAndDiffer) {
  // Must run before Install(), since a single version is compared with the installed one and here
  // there is none.
  EXPECT_THAT(Quarx("dorvane compare 1.1.0"), Fails("Dorvane does not exist, please install it first"));
  Install();
  // Install() has made 1.0.2 the current version, which is why naming it alone is refused as the
  // same.
  const std::pair<const char*, const char*> cases[] = {
      {"", "need specify at least one version to compare"},
      {"1.0.2", "input version 1.0.2 is same with the current version"},
      {"0.9.0 0.9.0", "input version 0.9.0 and 0.9.0 are same"},
      {"9.9.9", "version 9.9.9 does not exist"},
      {"1 2 3", "accepts at most 2 arg(s), received 3"},
  };
  for (const auto& [arguments, message] : cases) {
    EXPECT_THAT(Quarx(fmt::format("dorvane compare {}", arguments)), Fails(message));
  }
}

}  // namespace
}  // namespace quarx
